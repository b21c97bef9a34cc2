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
