// The header, armour and weapon list, read from designs built field by field.
#include <cstring>

#include "hmp/hmp_reader.h"
#include "support.h"

namespace {

struct Read {
	std::string Console; // the weapon lines
	long Offset;         // where the slot table would start
};

// Reads Data with a fresh record and reports the console and the position.
Read ReadDesign(const ByteVec &Data)
{
	Mech = rMech{};
	char String[40];
	FILE *In = OpenBytes(Data);
	Read R;
	R.Console = CaptureStdout([&] { ReadHMPDesign(In, String); });
	R.Offset = ftell(In);
	fclose(In);
	return R;
}

// Bytes from the start of the file to the end of the weapon list.
size_t HeaderSize(const HmpDesign &D)
{
	HmpDesign Cut = D;
	Cut.Slots.clear();
	Cut.Trailer.clear();
	return Bytes(Cut).size();
}

HmpDesign Sample()
{
	HmpDesign D;
	D.Tonnage = 80;
	D.Name = "Atlas";
	D.Model = "B-1";
	D.Year = 3025;
	D.Level = 2;
	D.TechBase = 7; // dropped: the tech base is Level
	D.Legs = 4;
	D.ISType = 1;
	D.EngineType = 2;
	D.Walk = 3;
	D.Jump = 65535;
	D.HS = 10;
	D.HSType = 1;
	D.ArmourType = 5;
	for (int k = 0; k < 8; k++)
		D.Armour[k] = (uint16_t)(10 + k);
	D.Rear[0] = 20;
	D.Rear[1] = 21;
	D.Rear[2] = 22;
	D.MType = 6;
	return D;
}

} // namespace

TEST(HeaderReading, FillsTheRecordFromItsFields)
{
	HmpDesign D = Sample();
	D.NameLenHigh = 1; // the second length byte is ignored
	Read R = ReadDesign(Bytes(D));

	EXPECT_EQ(R.Console, "");
	EXPECT_EQ(R.Offset, (long)HeaderSize(D));
	EXPECT_EQ(Mech.Tons, 80);
	EXPECT_STREQ(Mech.Name, "Atlas");
	EXPECT_STREQ(Mech.Code, "B-1");
	EXPECT_EQ(Mech.TechBase, 2);
	EXPECT_EQ(Mech.Type, 4);
	EXPECT_EQ(Mech.StructType, 1);
	EXPECT_EQ(Mech.EngineType, 2);
	EXPECT_EQ(Mech.Walk, 3);
	EXPECT_EQ(Mech.Jump, 65535);
	EXPECT_EQ(Mech.HeatSinks, 10);
	EXPECT_EQ(Mech.HeatSinkType, 1);
	EXPECT_EQ(Mech.ArmourType, 5);
	EXPECT_EQ(Mech.MyomerType, 6);
	// HMP positions 1 to 8 go to 5, 3, 7, 4, 2, 6, 0, 1; the rear to 10, 9, 8.
	const int Want[12] = {16, 17, 14, 11, 13, 10, 15, 12, 22, 21, 20, 0};
	for (int k = 0; k < 12; k++)
		EXPECT_EQ(Mech.Armour[k], Want[k]) << "armour " << k;
	EXPECT_EQ(Mech.NumWeap, 0);
}

TEST(HeaderReading, SignedTonnageAndTheBF2Skip)
{
	const struct {
		int8_t Tonnage;
		int8_t BF2Length;
		size_t Block;
		int WantTons;
	} Cases[] = {
	        {80, 2, 0, 80},
	        {(int8_t)0xC8, 16, 14, -56},
	        {0, (int8_t)0x90, 0, 0}, // -112 skips nothing
	        {5, 1, 0, 5},
	        {5, 127, 125, 5},
	};
	for (const auto &C : Cases) {
		HmpDesign D = Sample();
		D.Tonnage = C.Tonnage;
		D.BF2Length = C.BF2Length;
		D.BF2Block = ByteVec(C.Block, 0xAA);
		Read R = ReadDesign(Bytes(D));
		EXPECT_EQ(Mech.Tons, C.WantTons);
		EXPECT_EQ(Mech.Walk, 3) << "BF2Length " << (int)C.BF2Length;
		EXPECT_EQ(R.Offset, (long)HeaderSize(D));
	}
}

TEST(HeaderReading, LongTextsKeep39CharactersAndAreReadPast)
{
	HmpDesign D = Sample();
	D.Name = std::string(39, 'N');
	D.Model = std::string(200, 'M');
	D.Weapons = {{1, 57, 4, 0, 0, std::string(40, 'W') + "tail"}};
	Read R = ReadDesign(Bytes(D));

	EXPECT_EQ(std::string(Mech.Name), std::string(39, 'N'));
	EXPECT_EQ(std::string(Mech.Code), std::string(39, 'M'));
	EXPECT_EQ(Mech.Walk, 3);
	EXPECT_EQ(R.Console, "Weapon #0 : 4 3 1 Ammo:0 0 " + std::string(39, 'W') + "\n");
	EXPECT_EQ(R.Offset, (long)HeaderSize(D));
}

TEST(WeaponReading, RecordsExpandIntoEntriesAndEachPrintsALine)
{
	HmpDesign D = Sample();
	D.Weapons = {
	        {2, 57, 4, 0, 0, "Small Laser"},
	        {0, 99, 1, 7, 8, "Nothing"},
	        {1, 105, 15, 65535, 3, "Rear Gun"},
	};
	Read R = ReadDesign(Bytes(D));

	EXPECT_EQ(R.Console, "Weapon #0 : 4 3 2 Ammo:0 0 Small Laser\n"
	                     "Weapon #1 : 5 13 0 Ammo:7 8 Nothing\n"
	                     "Weapon #2 : 15 16 1 Ammo:65535 3 Rear Gun\n");
	ASSERT_EQ(Mech.NumWeap, 3);
	const int Want[3][2] = {{3, 4}, {3, 4}, {16, 15}};
	for (int k = 0; k < 3; k++) {
		EXPECT_EQ(Mech.Weapon[k].Type, Want[k][0]);
		EXPECT_EQ(Mech.Weapon[k].Loc, Want[k][1]);
	}
	EXPECT_EQ(Mech.Weapon[3].Type, 0);
	EXPECT_EQ(R.Offset, (long)HeaderSize(D));
}

TEST(WeaponReading, UnknownCodesAddNoEntriesAndPrintType65535)
{
	HmpDesign D = Sample();
	D.Weapons = {{3, 54, 9, 0, 0, "Odd"}, {1, 53, 7, 0, 0, "Small Laser"}};
	Read R = ReadDesign(Bytes(D));

	EXPECT_EQ(R.Console, "Weapon #0 : 1 65535 3 Ammo:0 0 Odd\n"
	                     "Weapon #1 : 0 0 1 Ammo:0 0 Small Laser\n");
	ASSERT_EQ(Mech.NumWeap, 1);
	EXPECT_EQ(Mech.Weapon[0].Type, 0);
	EXPECT_EQ(Mech.Weapon[0].Loc, 0);
}

TEST(WeaponReading, EntriesPastTheFortiethAreDropped)
{
	HmpDesign D = Sample();
	D.Weapons = {{30, 57, 4, 0, 0, "A"}, {30, 53, 7, 0, 0, "B"}, {1, 99, 1, 0, 0, "C"}};
	Read R = ReadDesign(Bytes(D));

	EXPECT_EQ(Mech.NumWeap, 40);
	EXPECT_EQ(Mech.Weapon[29].Type, 3);
	EXPECT_EQ(Mech.Weapon[30].Type, 0);
	EXPECT_EQ(Mech.Weapon[39].Loc, 0);
	EXPECT_EQ(R.Console, "Weapon #0 : 4 3 30 Ammo:0 0 A\n"
	                     "Weapon #1 : 0 0 30 Ammo:0 0 B\n"
	                     "Weapon #2 : 5 13 1 Ammo:0 0 C\n");
	EXPECT_EQ(R.Offset, (long)HeaderSize(D));
}

// A file cut at each of these offsets reads every later field as the byte
// readers give it past the end.
TEST(HeaderReading, FileCutShort)
{
	HmpDesign D = Sample();
	D.Weapons = {{1, 57, 4, 0, 0, "Laser"}};
	ByteVec Full = Bytes(D);
	size_t Count = HeaderSize(D) - 12 - 5 - 2; // offset of the weapon count

	{ // nothing after the lead bytes: lengths read as 255, values as -257
		Read R = ReadDesign(ByteVec(Full.begin(), Full.begin() + 5));
		EXPECT_EQ(R.Console, "");
		EXPECT_EQ(Mech.Tons, -1);
		EXPECT_EQ(std::string(Mech.Name), std::string(39, '\xFF'));
		EXPECT_EQ(std::string(Mech.Code), std::string(39, '\xFF'));
		EXPECT_EQ(Mech.TechBase, -257);
		EXPECT_EQ(Mech.Walk, -257);
		EXPECT_EQ(Mech.Armour[5], -257);
		EXPECT_EQ(Mech.NumWeap, 0);
	}
	{ // inside the weapon count: one byte b left reads b - 256
		Read R = ReadDesign(ByteVec(Full.begin(), Full.begin() + (long)Count + 1));
		EXPECT_EQ(R.Console, "");
		EXPECT_EQ(Mech.MyomerType, 6);
		EXPECT_EQ(Mech.NumWeap, 0);
	}
	{ // inside the weapon name: the rest of it reads as 0xFF
		Read R = ReadDesign(ByteVec(Full.begin(), Full.begin() + (long)Count + 2 + 12 + 2));
		EXPECT_EQ(R.Console, "Weapon #0 : 4 3 1 Ammo:0 0 La\xFF\xFF\xFF\n");
		EXPECT_EQ(Mech.NumWeap, 1);
	}
}

// A count of 65535 with nothing behind it: every record reads as 65279
// entries of code 65279 with a 65279-byte name, all past the end.
TEST(WeaponReading, HugeCountPastTheEndOfTheFile)
{
	HmpDesign D = Sample();
	D.WeaponCount = 65535;
	D.Slots.clear();
	Read R = ReadDesign(Bytes(D));

	std::string Want;
	for (int i = 0; i < 65535; i++)
		Want += "Weapon #" + std::to_string(i) + " : 1 65535 65279 Ammo:65279 65279 " +
		        std::string(39, '\xFF') + "\n";
	EXPECT_TRUE(R.Console == Want)
	        << "console differs; first line: " << R.Console.substr(0, R.Console.find('\n'));
	EXPECT_EQ(Mech.NumWeap, 0);
}
