// The byte readers, with the values they give past the end of the file.
#include "hmp/hmp_reader.h"
#include "support.h"

TEST(ByteReaders, ReadIntIsLowByteFirstAndCountsEofAsMinusOne)
{
	const struct {
		const char *Hex;
		int Want;
	} Cases[] = {
	        {"34 12", 4660}, {"FF FF", 65535}, {"00 80", 32768}, // never sign-extended
	        {"07", 7 - 256}, {"", -257},                         // short and empty input
	};
	for (const auto &C : Cases) {
		FILE *In = OpenBytes(FromHex(C.Hex));
		EXPECT_EQ(readInt(In), C.Want) << "input: " << C.Hex;
		EXPECT_EQ(readInt(In), -257) << "past the end after: " << C.Hex;
		fclose(In);
	}
}

TEST(ByteReaders, ReadLongIsSignedLowByteFirst)
{
	const struct {
		const char *Hex;
		int32_t Want;
	} Cases[] = {
	        {"78 56 34 12", 0x12345678},
	        {"00 00 00 80", INT32_MIN},
	        {"FF FF FF FF", -1},
	        {"", -16843009},                // 0xFEFEFEFF
	        {"CE 01", (int32_t)0xFEFF01CE}, // two bytes left: low 16 bits kept
	        {"CE 01 02", (int32_t)0xFF0201CE},
	        {"05", (int32_t)0xFEFEFF05},
	};
	for (const auto &C : Cases) {
		FILE *In = OpenBytes(FromHex(C.Hex));
		EXPECT_EQ(readLong(In), C.Want) << "input: " << C.Hex;
		fclose(In);
	}
}

TEST(ByteReaders, ReadStringLenStoresLenBytesAndFillsThePastWithFF)
{
	FILE *In = OpenBytes(FromHex("41 42 43"));
	char Buf[8];
	memset(Buf, '*', sizeof Buf);

	EXPECT_EQ(readStringLen(Buf, In, 0), 0); // consumes nothing
	EXPECT_EQ(Buf[0], '\0');
	EXPECT_EQ(readStringLen(Buf, In, -3), 0);
	EXPECT_EQ(readStringLen(Buf, In, 2), 2);
	EXPECT_STREQ(Buf, "AB");
	EXPECT_EQ(readStringLen(Buf, In, 4), 4); // "C", then three past the end
	EXPECT_EQ(ToHex(ByteVec(Buf, Buf + 5)), "43 FF FF FF 00");
	fclose(In);
}

TEST(ByteReaders, SkipBytesStopsAtTheEndOfTheFile)
{
	FILE *In = OpenBytes(FromHex("01 02 03 04"));
	skipBytes(In, 0);
	skipBytes(In, -5);
	skipBytes(In, 2);
	EXPECT_EQ(readInt(In), 0x0403);
	skipBytes(In, 4000000000L); // nothing is left to pass over
	EXPECT_EQ(readInt(In), -257);
	fclose(In);
}
