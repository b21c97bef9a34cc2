// The .mec writer on records set up member by member.
#include <sys/stat.h>

#include "mech/mec_writer.h"
#include "mech/mech_record.h"
#include "support.h"

namespace {

class Writer : public InTempDir {
      protected:
	// The record of the 74-byte example: 50 tons, walk 4, 10 heat sinks.
	void SetUp() override
	{
		InTempDir::SetUp();
		Mech.TechBase = 2;
		Mech.Tons = 50;
		Mech.Walk = 4;
		Mech.HeatSinks = 10;
	}

	// Writes the record and returns the file's bytes.
	ByteVec Save(const std::string &File = ".mec")
	{
		EXPECT_EQ(SaveMech(), 0);
		EXPECT_EQ(ListDir(), std::vector<std::string>{File});
		return ReadFile(File);
	}
};

// Offset of the first byte after the two strings.
size_t S()
{
	return 15 + strlen(Mech.Name) + strlen(Mech.Code);
}

} // namespace

TEST_F(Writer, SmallestRecordGivesThe74ByteFile)
{
	EXPECT_TRUE(SameBytes(
	        Save(), FromHex("00 02"                   // lead byte, tech base
	                        "5A 45 4C 30 2E 31 61 00" // version string and its NUL
	                        "31 39 41"
	                        "00"             // empty name
	                        "00"             // empty model code
	                        "00 32 04 00 0A" // type, tons, walk, jump, heat sinks
	                        "02 02"          // left arm, right arm
	                        "00 00 00 00 00 00 00 00 00 00 00" // armour 0 to 10
	                        "03 10 0C 0C 08 08 0C 0C"          // structure, the 50-ton row
	                        "7F"
	                        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" // sixteen types
	                        "00 00 00 00" // case type and location, hatchets
	                        "7F"
	                        "00" // no weapons
	                        "7F"
	                        "00 00 00 00 00 00 00 00" // no items in any location
	                        "7F")));
}

TEST_F(Writer, StructureBytesByTonnage)
{
	const struct {
		int Tons;
		const char *Want;
	} Cases[] = {
	        {37, "03 0B 08 08 06 06 08 08"},
	        {100, "03 1F 15 15 11 11 15 15"},
	        {104, "03 1F 15 15 11 11 15 15"},
	        {105, "03 1F 15 15 11 11 15 15"}, // above the table: the 100-ton row
	        {127, "03 1F 15 15 11 11 15 15"},
	        {10, "03 03 02 02 01 01 02 02"},
	        {9, "03 00 00 00 00 00 00 00"},
	        {-4, "03 00 00 00 00 00 00 00"},
	        {-5, "03 00 00 00 00 00 00 00"}, // below the table: row 0
	        {-128, "03 00 00 00 00 00 00 00"},
	};
	for (const auto &C : Cases) {
		Mech.Tons = C.Tons;
		ByteVec File = Save();
		ASSERT_EQ(File.size(), 74u);
		EXPECT_EQ(ToHex(ByteVec(File.begin() + 33, File.begin() + 41)), C.Want)
		        << "tons " << C.Tons;
		EXPECT_EQ(File[16], (uint8_t)C.Tons);
	}
}

TEST_F(Writer, CaseRuleAboveTechBase3)
{
	for (int TechBase : {3, 4, -1}) {
		Mech.TechBase = TechBase;
		Mech.CaseType = Mech.CaseLoc = 0;
		ByteVec File = Save();
		bool Case = TechBase > 3;
		EXPECT_EQ(ToHex(ByteVec(File.begin() + 58, File.begin() + 60)),
		          Case ? "01 FF" : "00 00");
		EXPECT_EQ(File[1], (uint8_t)TechBase);
		EXPECT_EQ(Mech.CaseType, Case ? 1 : 0);
		EXPECT_EQ(Mech.CaseLoc, Case ? 255 : 0);
	}
}

TEST_F(Writer, ArmValuesFromTheArmActuatorsAndHatchets)
{
	const Crits A2{ACTUATOR, 2, 1, 1}, A3{ACTUATOR, 3, 1, 1}, E3{EQUIPMENT, 3, 1, 1}, No{};
	// entries 2 and 3 of location 4 (right) and 5 (left), the hatchets, and
	// the left and right arm values
	const struct {
		Crits R2, R3;
		int RightHatchet;
		Crits L2, L3;
		int LeftHatchet;
		int WantLeft, WantRight;
	} Cases[] = {
	        {A2, A3, 0, A2, A3, 0, 4, 4},
	        {E3, A3, 0, A2, E3, 0, 3, 4},
	        {A2, No, 0, No, A3, 0, 4, 3},
	        {A3, A2, 0, No, No, 0, 2, 2}, // the types must be in their places
	        {No, No, 1, A2, A3, 2, 4, 5}, // only hatchet type 1 counts
	        {A2, A3, 2, A2, No, 1, 5, 4},
	};
	for (const auto &C : Cases) {
		Mech.Crit[4][2] = C.R2;
		Mech.Crit[4][3] = C.R3;
		Mech.Crit[5][2] = C.L2;
		Mech.Crit[5][3] = C.L3;
		Mech.RightHatchetType = C.RightHatchet;
		Mech.LeftHatchetType = C.LeftHatchet;
		ByteVec File = Save(); // counts stay 0: the entries are read anyway
		EXPECT_EQ(File[20], C.WantLeft);
		EXPECT_EQ(File[21], C.WantRight);
		EXPECT_EQ(File[60], C.RightHatchet);
		EXPECT_EQ(File[61], C.LeftHatchet);
		EXPECT_EQ(Mech.LeftArm, C.WantLeft);
		EXPECT_EQ(Mech.RightArm, C.WantRight);
	}
}

TEST_F(Writer, EveryMemberGoesOutAsItsLow8BitsInItsPlace)
{
	strcpy(Mech.Name, "Ab");
	strcpy(Mech.Code, "C-1");
	Mech.Type = 1;
	Mech.Walk = 300;
	Mech.Jump = -56;
	for (int k = 0; k < 12; k++)
		Mech.Armour[k] = 250 + k; // 256 goes out as 00; entry 11 not at all
	int *Types[] = {&Mech.EngineType,  &Mech.GyroType,   &Mech.CockPitType, &Mech.SensorType,
	                &Mech.MyomerType,  &Mech.StructType, &Mech.ArmourType,  &Mech.HeatSinkType,
	                &Mech.NullSigType, &Mech.BAPType,    &Mech.ECMType,     &Mech.C3Type,
	                &Mech.AMSType,     &Mech.MASCType,   &Mech.CompType,    &Mech.ARTType};
	for (int k = 0; k < 16; k++)
		*Types[k] = 0x101 * (k + 1);
	Mech.NumWeap = 3;
	Mech.Weapon[0] = {3, 4, 9, 9, 9};
	Mech.Weapon[1] = {16, 15, 0, 0, 0};
	Mech.Weapon[2] = {-1, 256 + 7, 0, 0, 0};
	Mech.Weapon[3] = {5, 5, 0, 0, 0}; // past the count: not written
	Mech.CritSlot[1] = 1;
	Mech.Crit[1][0] = {AMMO, 4, 1, (signed char)200};
	Mech.CritSlot[7] = 2;
	Mech.Crit[7][0] = {WEAPON, 8, 10, -1};
	Mech.Crit[7][1] = {EQUIPMENT, 0, 3, 1};
	Mech.Crit[7][2] = {ACTUATOR, 1, 1, 1}; // past the count
	Mech.CritSlot[8] = 5;                  // not a location with items
	Mech.Struct[0] = 99;
	Mech.Run = 7;

	ByteVec File = Save("C-1.mec");
	EXPECT_TRUE(SameBytes(
	        File, FromHex("00 02 5A 45 4C 30 2E 31 61 00 31 39 41"
	                      "41 62 00"       // "Ab"
	                      "43 2D 31 00"    // "C-1"
	                      "01 32 2C C8 0A" // type, tons, walk 300, jump -56, heat sinks
	                      "02 02"
	                      "FA FB FC FD FE FF 00 01 02 03 04" // armour 250 to 260
	                      "03 10 0C 0C 08 08 0C 0C 7F"
	                      "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10" // types, low bytes
	                      "00 00 00 00 7F"
	                      "03 03 04 10 0F FF 07 7F"    // three weapon pairs
	                      "00"                         // location 0
	                      "01 02 04 01 C8"             // location 1: ammunition with state 200
	                      "00 00 00 00 00"             // locations 2 to 6
	                      "02 01 08 0A FF 03 00 03 01" // location 7
	                      "7F")));
	EXPECT_EQ(File.size(), 74 + 2 + 3 + 2 * 3 + 4 * 3u);
	EXPECT_EQ(S(), 20u);
}

TEST_F(Writer, LongModelCodeNamesTheFileWhole)
{
	std::string Code(39, 'x');
	strcpy(Mech.Code, Code.c_str());
	EXPECT_EQ(Save(Code + ".mec").size(), 74 + 39u);
}

TEST_F(Writer, ReplacesAnExistingFileWhole)
{
	strcpy(Mech.Code, "B-1");
	WriteFile("B-1.mec", ByteVec(500, 0xEE));
	chmod("B-1.mec", 0640);
	ByteVec File = Save("B-1.mec");
	EXPECT_EQ(File.size(), 77u);
	EXPECT_EQ(File.back(), 0x7F);
}

TEST_F(Writer, RefusedModelCodesWriteNothingAndLeaveTheRecord)
{
	for (const char *Code : {"a/b", "\\x", "c:", "/", "..\\up", "d/e:f"}) {
		strcpy(Mech.Code, Code);
		EXPECT_EQ(SaveMech(), 1) << Code;
		EXPECT_EQ(Mech.LeftArm, 0);
		EXPECT_EQ(Mech.RightArm, 0);
	}
	EXPECT_EQ(ListDir(), std::vector<std::string>{});
}

TEST_F(Writer, ADirectoryInThePlaceOfTheFileIsRefused)
{
	strcpy(Mech.Code, "B-1");
	ASSERT_EQ(mkdir("B-1.mec", 0755), 0);
	EXPECT_EQ(SaveMech(), 1);
	EXPECT_EQ(ListDir(), std::vector<std::string>{"B-1.mec"});
	EXPECT_EQ(ListDir("B-1.mec"), std::vector<std::string>{});
}
