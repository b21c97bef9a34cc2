// Windows-1252 and its UTF-8 spelling.
#include "platform/cp1252.h"

namespace {

// Characters of bytes 0x80 to 0x9F; every other byte is the character of
// its own number.
const unsigned short High1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

unsigned From1252(unsigned char Byte)
{
	return Byte >= 0x80 && Byte < 0xA0 ? High1252[Byte - 0x80] : Byte;
}

size_t PutUtf8(unsigned Point, char *Out)
{
	if (Point < 0x80) {
		Out[0] = (char)Point;
		return 1;
	}
	if (Point < 0x800) {
		Out[0] = (char)(0xC0 | Point >> 6);
		Out[1] = (char)(0x80 | (Point & 0x3F));
		return 2;
	}
	Out[0] = (char)(0xE0 | Point >> 12);
	Out[1] = (char)(0x80 | (Point >> 6 & 0x3F));
	Out[2] = (char)(0x80 | (Point & 0x3F));
	return 3;
}

size_t Spell1252(const char *Bytes, size_t Len, char *Out)
{
	size_t n = 0;
	for (size_t k = 0; k < Len; k++)
		n += PutUtf8(From1252((unsigned char)Bytes[k]), Out + n);
	return n;
}

// The length of the well-formed UTF-8 sequence at Text (1 to 4), or 0 when
// the bytes there are none: a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF or a sequence cut short.
int Utf8Length(const unsigned char *Text)
{
	unsigned Lead = Text[0];
	if (Lead < 0x80)
		return 1;
	int Length = Lead >= 0xC2 && Lead <= 0xDF   ? 2
	             : Lead >= 0xE0 && Lead <= 0xEF ? 3
	             : Lead >= 0xF0 && Lead <= 0xF4 ? 4
	                                            : 0;
	// The second byte's range narrows after E0, ED, F0 and F4.
	unsigned Least = Lead == 0xE0 ? 0xA0 : Lead == 0xF0 ? 0x90 : 0x80;
	unsigned Most = Lead == 0xED ? 0x9F : Lead == 0xF4 ? 0x8F : 0xBF;
	for (int k = 1; k < Length; k++) {
		unsigned Byte = Text[k];
		if (Byte < (k == 1 ? Least : 0x80) || Byte > (k == 1 ? Most : 0xBF))
			return 0;
	}
	return Length;
}

int IsUtf8(const char *Text)
{
	const unsigned char *At = (const unsigned char *)Text;
	for (int Length; *At != '\0'; At += Length)
		if ((Length = Utf8Length(At)) == 0)
			return 0;
	return 1;
}
