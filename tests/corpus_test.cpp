// Real designs, read where they lie and never copied into the project. The
// tests are skipped when the corpus folder (MECFORGE_CORPUS_DIR) is absent.
#include <dirent.h>
#include <sys/stat.h>

#include "support.h"

namespace {

class Corpus : public InTempDir {
      protected:
	void SetUp() override
	{
		InTempDir::SetUp();
		if (ListDir(CORPUS_DIR).empty())
			GTEST_SKIP() << "no corpus folder at " CORPUS_DIR;
	}
};

// The values of a .mec file that come straight from the design's header and
// armour; offsets from the file's first byte.
struct Header {
	int TechBase;
	std::string Name, Code;
	int Type, Tons, Walk, Jump, HeatSinks, ArmourType;
	int Armour[11];
};

Header HeaderOf(const ByteVec &Mec)
{
	Header H{};
	if (Mec.size() < 74)
		return H;
	H.TechBase = Mec[1];
	H.Name = (const char *)Mec.data() + 13;
	H.Code = (const char *)Mec.data() + 14 + H.Name.size();
	size_t S = 15 + H.Name.size() + H.Code.size();
	if (Mec.size() < S + 48)
		return H;
	H.Type = Mec[S];
	H.Tons = Mec[S + 1];
	H.Walk = Mec[S + 2];
	H.Jump = Mec[S + 3];
	H.HeatSinks = Mec[S + 4];
	for (int Loc = 0; Loc < 11; Loc++)
		H.Armour[Loc] = Mec[S + 7 + Loc];
	H.ArmourType = Mec[S + 33];
	return H;
}

} // namespace

/*
 * Worked out by hand from the designs' bytes (xxd), offsets in hex.
 *
 * shack_Dervish_DV-6A.hmp: 11 tonnage 37 (55); 13 name length 7, 15
 * "Dervish"; 1C code length 5, 1E "DV-6A"; 25 Level 02 00; 2B the 26-byte
 * block, whose byte 22 (at 41) is 12: 16 bytes skipped, 45 to 54; 55
 * TechBase, 57 Legs 0, 59 ISType, 5B engine rating 275, 5D engine type,
 * 5F walk 5, 61 jump 5, 63 heat sinks 10, 65 heat sink type, 67 armour type
 * 0; 69 the eight armour groups, middle values 11 16 15 11 16 15 9 21 (to
 * locations 5 3 7 4 2 6 0 1); 99 rear 6 6 10 (to 10 9 8); 9F myomer; A1 six
 * records. The first, at A3: count 1, code 56 (type 2), location code 4
 * (index 4), ammunition 0, last value 0, name length 9, "(Unknown)".
 *
 * shack_Archer_ARC-2RT1.hmp: 11 tonnage 46 (70); 13 name length 6, 15
 * "Archer"; 1B code length 8, 1D "ARC-2RT1"; 27 Level 02 00; 2D the 26-byte
 * block, byte 22 (at 43) 12: 47 to 56 skipped; 59 Legs 0, 5D engine rating
 * 280, 61 walk 4, 63 jump 0, 65 heat sinks 10, 69 armour type 1; 6B the
 * armour groups, middle values 22 24 26 22 24 26 9 33; 9B rear 6 6 10; A3
 * five records. The first, at A5: count 1, code 56, location code 4,
 * ammunition 0, last value 0, name length 22, "Diverse Optics Type 18".
 */
TEST_F(Corpus, TwoDesignsWorkedOutByHand)
{
	const struct {
		const char *Design;
		Header Want;
		const char *FirstLine;
	} Cases[] = {
	        {"shack_Dervish_DV-6A",
	         {2,
	          "Dervish",
	          "DV-6A",
	          0,
	          55,
	          5,
	          5,
	          10,
	          0,
	          {9, 21, 16, 16, 11, 11, 15, 15, 10, 6, 6}},
	         "Weapon #0 : 4 2 1 Ammo:0 0 (Unknown)\n"},
	        {"shack_Archer_ARC-2RT1",
	         {2,
	          "Archer",
	          "ARC-2RT1",
	          0,
	          70,
	          4,
	          0,
	          10,
	          1,
	          {9, 33, 24, 24, 22, 22, 26, 26, 10, 6, 6}},
	         "Weapon #0 : 4 2 1 Ammo:0 0 Diverse Optics Type 18\n"},
	};
	for (const auto &C : Cases) {
		SCOPED_TRACE(C.Design);
		RunResult R = RunMecforge({std::string(CORPUS_DIR) + "/" + C.Design});
		EXPECT_EQ(R.Status, 0);
		EXPECT_EQ(R.Stdout.substr(0, R.Stdout.find('\n') + 1), C.FirstLine);
		ASSERT_EQ(ListDir(), std::vector<std::string>{C.Want.Code + ".mec"});
		Header Got = HeaderOf(ReadFile(C.Want.Code + ".mec"));
		remove((C.Want.Code + ".mec").c_str());
		EXPECT_EQ(Got.TechBase, C.Want.TechBase);
		EXPECT_EQ(Got.Name, C.Want.Name);
		EXPECT_EQ(Got.Type, C.Want.Type);
		EXPECT_EQ(Got.Tons, C.Want.Tons);
		EXPECT_EQ(Got.Walk, C.Want.Walk);
		EXPECT_EQ(Got.Jump, C.Want.Jump);
		EXPECT_EQ(Got.HeatSinks, C.Want.HeatSinks);
		EXPECT_EQ(Got.ArmourType, C.Want.ArmourType);
		for (int Loc = 0; Loc < 11; Loc++)
			EXPECT_EQ(Got.Armour[Loc], C.Want.Armour[Loc]) << "location " << Loc;
	}
}

// Every design converts, into a file whose sections lie where its own
// counts say and whose length is 74 + a + b + 2W + 4N.
TEST_F(Corpus, EveryRealDesignConvertsIntoAWellFormedFile)
{
	for (const std::string &Name : ListDir(CORPUS_DIR)) {
		if (Name.size() <= 4 || Name.substr(Name.size() - 4) != ".hmp")
			continue;
		SCOPED_TRACE(Name);
		RunResult R = RunMecforge(
		        {std::string(CORPUS_DIR) + "/" + Name.substr(0, Name.size() - 4)});
		ASSERT_EQ(R.Status, 0);
		std::vector<std::string> Out = ListDir();
		ASSERT_EQ(Out.size(), 1u);
		ByteVec Mec = ReadFile(Out[0]);
		remove(Out[0].c_str());
		ASSERT_GE(Mec.size(), 74u);

		size_t a = strlen((const char *)Mec.data() + 13);
		size_t b = strlen((const char *)Mec.data() + 14 + a);
		size_t S = 15 + a + b;
		ASSERT_GT(Mec.size(), S + 49);
		EXPECT_EQ(Mec[S + 26], 0x7F);
		EXPECT_EQ(Mec[S + 47], 0x7F);
		size_t W = Mec[S + 48];
		EXPECT_LE(W, 40u);
		ASSERT_GT(Mec.size(), S + 49 + 2 * W);
		EXPECT_EQ(Mec[S + 49 + 2 * W], 0x7F);
		size_t N = 0, At = S + 50 + 2 * W;
		for (int l = 0; l < 8 && At < Mec.size(); l++) {
			EXPECT_LE(Mec[At], 12);
			N += Mec[At];
			At += 1 + 4 * Mec[At];
		}
		EXPECT_EQ(Mec.size(), 74 + a + b + 2 * W + 4 * N);
		EXPECT_EQ(Mec.back(), 0x7F);
	}
}
