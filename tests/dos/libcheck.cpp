// LIBCHECK.COM: the DOS build's C library where it could fail quietly. It
// prints the format table with printf and snprintf, then one line per
// check of the streams' end and error flags; the DOS tests compare its
// report with the host's printf and with the lines they expect.
#include <cstdio>
#include <cstring>

#include "format_table.h"
#include "libc/dos_calls.h"

namespace {

void Formats()
{
	for (const FormatCase &C : FORMAT_CASES) {
		printf(C.Format, C.Value, C.Text);
		printf("\n");
		for (int Size : FORMAT_SIZES) {
			char Buf[64];
			memset(Buf, '#', sizeof Buf);
			int Len = snprintf(Buf, (size_t)Size, C.Format, C.Value, C.Text);
			printf("%d <%s>\n", Len, Buf);
		}
	}
	printf("Weapon #%d : %d %d %d Ammo:%i %i %s\n", 65535, -257, 65535, 0, -1, INT_MAX, "End");
}

void Streams()
{
	FILE *Out = fopen("THREE.BIN", "wb");
	int Put = putc(0x141, Out); // the low 8 bits: 41h
	Put += putc(0, Out);
	Put += putc(-1, Out);
	int Error = ferror(Out);
	printf("write %d %d close %d\n", Put, Error, fclose(Out));

	FILE *In = fopen("THREE.BIN", "rb");
	int Bytes[5];
	for (int &Byte : Bytes)
		Byte = getc(In);
	printf("read %d %d %d %d %d eof %d error %d\n", Bytes[0], Bytes[1], Bytes[2], Bytes[3],
	       Bytes[4], feof(In), ferror(In));
	Put = putc('x', In);
	Error = ferror(In);
	printf("put on a read stream %d error %d close %d\n", Put, Error, fclose(In));

	Out = fopen("EMPTY.BIN", "wb");
	int Got = getc(Out);
	printf("get on a write stream %d error %d eof %d\n", Got, ferror(Out), feof(Out));
	fclose(Out);
	In = fopen("EMPTY.BIN", "rb");
	Got = getc(In);
	printf("empty %d eof %d\n", Got, feof(In));
	fclose(In);

	printf("missing %d\n", fopen("MISSING.BIN", "rb") == nullptr);
	printf("bad mode %d\n", fopen("EMPTY.BIN", "a") == nullptr);
	int First = remove("EMPTY.BIN");
	printf("remove %d %d\n", First, remove("EMPTY.BIN"));
	First = rename("THREE.BIN", "3.BIN");
	printf("rename %d %d\n", First, rename("THREE.BIN", "3.BIN"));
	remove("3.BIN");
}

// Writes more than a buffer holds to a handle that may only be read, so
// the flush fails as it does on a full disk.
void WriteFails()
{
	DosRegs Open = {0x3D00, 0, 0, Near("C:\\LIBCHECK.COM"), 0, 0};
	FILE *Out = DosCall(Open) == 0 ? fdopen((int)Open.AX, "wb") : nullptr;
	if (Out == nullptr) {
		printf("no read-only handle\n");
		return;
	}
	int Failed = 0;
	for (int k = 0; k < 600; k++)
		Failed |= putc('d', Out) == EOF;
	int Flushed = fflush(Out);
	printf("write fails %d flush %d error %d\n", Failed, Flushed, ferror(Out));
	fclose(Out);
}

} // namespace

int main()
{
	Formats();
	Streams();
	WriteFails();
	return 0;
}
