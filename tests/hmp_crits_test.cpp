// The critical slot table, assembled code by code.
#include "hmp/hmp_reader.h"
#include "support.h"

namespace {

// The codes as little-endian 32-bit values.
ByteVec Codes(const std::vector<int32_t> &List)
{
	HmpDesign D;
	D.Slots = List;
	ByteVec All = Bytes(D);
	return ByteVec(All.end() - (long)(4 * List.size()), All.end());
}

// A table of 96 codes with the given blocks at HMP positions 1 to 8.
std::vector<int32_t> Table(const std::vector<std::pair<int, std::vector<int32_t>>> &Blocks)
{
	HmpDesign D;
	for (const auto &B : Blocks)
		SetSlots(D, B.first, B.second);
	return D.Slots;
}

// Reads Data as a slot table into a fresh record; returns the bytes read.
long ReadCrits(const ByteVec &Data)
{
	Mech = rMech{};
	FILE *In = OpenBytes(Data);
	ReadHMPCrits(In);
	long Offset = ftell(In);
	fclose(In);
	return Offset;
}

// Row r of Mech.Crit as "class type size state" per item, count first.
std::string Row(int r)
{
	std::string Out = std::to_string(Mech.CritSlot[r]) + ":";
	for (int k = 0; k < Mech.CritSlot[r]; k++) {
		const Crits &C = Mech.Crit[r][k];
		Out += " " + std::to_string(C.Class) + "/" + std::to_string(C.Type) + "/" +
		       std::to_string(C.Size) + "/" + std::to_string(C.State);
	}
	return Out;
}

bool RestIsZero(int r)
{
	for (int k = Mech.CritSlot[r]; k < 12; k++) {
		const Crits &C = Mech.Crit[r][k];
		if (C.Class || C.Type || C.Size || C.State)
			return false;
	}
	return true;
}

} // namespace

TEST(CritReading, EmptyTableReads384BytesAndStoresNothing)
{
	EXPECT_EQ(ReadCrits(Codes(std::vector<int32_t>(96))), 384);
	for (int r = 0; r < 8; r++) {
		EXPECT_EQ(Row(r), "0:");
		EXPECT_TRUE(RestIsZero(r));
	}
}

TEST(CritReading, BlocksFillRowsInHmpOrderAndPackWithoutGaps)
{
	EXPECT_EQ(ReadCrits(Codes(Table(
	                  {{1, {1, 2, 0, 3, 4}}, {8, {0, 0, 0x35}}, {4, {0x10035, 0x1DF, 11}}}))),
	          384);
	EXPECT_EQ(Row(5), "4: 4/0/1/1 4/1/1/1 4/2/1/1 4/3/1/1"); // first block
	EXPECT_EQ(Row(1), "1: 1/0/1/0");                         // eighth block
	EXPECT_EQ(Row(4), "3: 1/0/1/-1 2/4/1/-56 3/1/1/1");
	for (int r : {0, 2, 3, 6, 7})
		EXPECT_EQ(Row(r), "0:");
	EXPECT_TRUE(RestIsZero(5));
}

TEST(CritReading, ContinuationCodesAreDroppedUnseen)
{
	// equipment of size 3 in the tenth slot; codes 10, 1, 1 store no actuator
	EXPECT_EQ(ReadCrits(Codes(
	                  Table({{1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 1, 1}}, {2, {10, 1, 1, 4}}}))),
	          384);
	EXPECT_EQ(Row(5), "1: 3/0/3/1");
	EXPECT_EQ(Row(3), "2: 3/0/3/1 4/3/1/1");
}

TEST(CritReading, ItemsRunningPastTheTwelfthCodeLengthenTheBlock)
{
	const struct {
		const char *What;
		std::vector<int32_t> First; // the first block, as laid out
		long Read;                  // codes the whole table takes
		const char *Row5;
	} Cases[] = {
	        {"size 10 at the start",
	         {65, 9, 9, 9, 9, 9, 9, 9, 9, 9, 3, 4},
	         96,
	         "3: 1/8/10/0 4/2/1/1 4/3/1/1"},
	        {"size 10 at the fifth code",
	         {1, 2, 3, 4, 65},
	         98,
	         "5: 4/0/1/1 4/1/1/1 4/2/1/1 4/3/1/1 1/8/10/0"},
	        {"size 10 at the twelfth code",
	         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 65},
	         105,
	         "2: 4/0/1/1 1/8/10/0"},
	        {"twelve single items",
	         {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13},
	         96,
	         "12: 4/0/1/1 4/1/1/1 4/2/1/1 4/3/1/1 4/4/1/1 4/5/1/1 4/6/1/1 4/7/1/1 3/0/1/1 "
	         "3/1/1/1 4/10/1/1 4/12/1/1"},
	};
	for (const auto &C : Cases) {
		std::vector<int32_t> All = Table({{1, C.First}});
		// the second block's own codes: the overrun decides where it starts
		for (int k = 0; k < 12; k++)
			All[12 + k] = 0x1CE + k % 4;
		All.resize(96 + 12); // the reading may run past the table
		EXPECT_EQ(ReadCrits(Codes(All)), 4 * C.Read) << C.What;
		EXPECT_EQ(Row(5), C.Row5) << C.What;
		long Shift = C.Read - 96; // codes of the second block passed over
		EXPECT_EQ(Mech.CritSlot[3], 12 - Shift) << C.What;
	}
}

TEST(CritReading, TableCutShort)
{
	std::vector<int32_t> All = Table(
	        {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}}, {2, {1, 2, 3, 4, 5, 6, 7, 8}}});
	ByteVec Data = Codes(All);

	// after 20 codes every later code reads as an empty slot
	ReadCrits(ByteVec(Data.begin(), Data.begin() + 80));
	EXPECT_EQ(Mech.CritSlot[5], 12);
	EXPECT_EQ(Row(3), "8: 4/0/1/1 4/1/1/1 4/2/1/1 4/3/1/1 4/4/1/1 4/5/1/1 4/6/1/1 4/7/1/1");
	for (int r : {0, 1, 2, 4, 6, 7})
		EXPECT_EQ(Row(r), "0:");

	// cut inside the twentieth code: two bytes of an ammunition number are
	// enough, two of an actuator are not
	ReadCrits(ByteVec(Data.begin(), Data.begin() + 78));
	EXPECT_EQ(Mech.CritSlot[3], 7);
	All[19] = 0x1CE;
	Data = Codes(All);
	ReadCrits(ByteVec(Data.begin(), Data.begin() + 78));
	EXPECT_EQ(Mech.CritSlot[3], 8);
	EXPECT_EQ(Mech.Crit[3][7].Class, AMMO);
	ReadCrits(ByteVec(Data.begin(), Data.begin() + 79));
	EXPECT_EQ(Mech.CritSlot[3], 8);
}
