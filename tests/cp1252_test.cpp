// Windows-1252's characters and the UTF-8 checker beside them, against
// values written out by hand.
#include <cstring>

#include "platform/cp1252.h"
#include "support.h"

TEST(Cp1252, BytesReadAsTheirCharacters)
{
	const struct {
		unsigned char Byte;
		unsigned Point;
	} Cases[] = {
	        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, // euro sign
	        {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, // undefined, S caron
	        {0x90, 0x0090}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, // trade mark, Y diaeresis
	        {0xA0, 0x00A0}, {0xD7, 0x00D7}, {0xFF, 0x00FF},
	};
	for (const auto &C : Cases)
		EXPECT_EQ(From1252(C.Byte), C.Point) << std::hex << (int)C.Byte;

	char Out[12];
	ASSERT_EQ(Spell1252("A\x80\xFF", 3, Out), 6u);
	EXPECT_EQ(std::string(Out, 6), "A\xE2\x82\xAC\xC3\xBF");
}

// The edges of well-formed UTF-8: overlong forms, surrogates, code points
// past U+10FFFF and sequences cut short are none.
TEST(Cp1252, WellFormedUtf8)
{
	const struct {
		const char *Text;
		int Whole;
	} Cases[] = {
	        {"", 1},
	        {"WDN-5K", 1},
	        {"\xC2\xA2", 1},         // U+00A2
	        {"\xC0\xAF", 0},         // overlong '/'
	        {"\xC1\xBF", 0},         // overlong
	        {"\xE0\x9F\xBF", 0},     // overlong three-byte form
	        {"\xE0\xA0\x80", 1},     // U+0800
	        {"\xED\x9F\xBF", 1},     // U+D7FF
	        {"\xED\xA0\x80", 0},     // a surrogate
	        {"\xEF\xBF\xBF", 1},     // U+FFFF
	        {"\xF0\x8F\xBF\xBF", 0}, // overlong four-byte form
	        {"\xF0\x90\x80\x80", 1}, // U+10000
	        {"\xF4\x8F\xBF\xBF", 1}, // U+10FFFF
	        {"\xF4\x90\x80\x80", 0}, // past U+10FFFF
	        {"\xF5\x80\x80\x80", 0},
	        {"A\xE2\x82", 0},        // cut short at the end
	        {"\x80", 0},             // a stray continuation byte
	        {"CT-\xA2", 0},          // Windows-1252, not UTF-8
	};
	for (const auto &C : Cases)
		EXPECT_EQ(IsUtf8(C.Text), C.Whole) << ToHex(ByteVec(C.Text, C.Text + strlen(C.Text)));
}
