// SCREEN.COM: prints the text screen (80 by 25, at B800:0000) one row per
// line, blanks at the ends of rows dropped, so the DOS tests can see
// whether mecforge cleared it.
#include <cstdio>

namespace {

unsigned char ScreenChar(unsigned Offset)
{
	unsigned char Char;

	asm volatile("pushw %%es\n\t"
	             "movw $0xB800, %%ax\n\t"
	             "movw %%ax, %%es\n\t"
	             "movb %%es:(%%bx), %0\n\t"
	             "popw %%es"
	             : "=q"(Char)
	             : "b"(Offset)
	             : "ax");
	return Char;
}

} // namespace

int main()
{
	for (unsigned Row = 0; Row < 25; Row++) {
		char Line[81];
		int Len = 0;
		for (unsigned Col = 0; Col < 80; Col++) {
			unsigned char Char = ScreenChar((Row * 80 + Col) * 2);
			Line[Col] = (char)(Char == 0 ? 0x20 : Char);
			if (Line[Col] != ' ')
				Len = (int)Col + 1;
		}
		Line[Len] = '\0';
		printf("%s\n", Line);
	}
	return 0;
}
