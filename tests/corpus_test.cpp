// Real designs, read where they lie and never copied into the project.
#include <dirent.h>
#include <sys/stat.h>

#include "support.h"

class Corpus : public InTempDir {};

// Every design converts; the .mec length follows from the strings, the
// weapon entries and the stored items.
TEST_F(Corpus, EveryRealDesignConverts)
{
	std::vector<std::string> Designs;
	for (const std::string &Name : ListDir(CORPUS_DIR))
		if (Name.size() > 4 && Name.substr(Name.size() - 4) == ".hmp")
			Designs.push_back(Name.substr(0, Name.size() - 4));
	if (Designs.empty())
		GTEST_SKIP() << "no designs in " CORPUS_DIR;

	for (const std::string &Design : Designs) {
		SCOPED_TRACE(Design);
		RunResult R = RunMecforge({std::string(CORPUS_DIR) + "/" + Design});
		ASSERT_EQ(R.Status, 0);
		std::vector<std::string> Out = ListDir();
		ASSERT_EQ(Out.size(), 1u);
		ByteVec Mec = ReadFile(Out[0]);
		remove(Out[0].c_str());

		size_t a = strlen((const char *)Mec.data() + 13);
		size_t b = strlen((const char *)Mec.data() + 14 + a);
		EXPECT_EQ(Out[0], std::string((const char *)Mec.data() + 14 + a) + ".mec");
		size_t S = 15 + a + b;
		size_t W = Mec[S + 48];
		// W follows from the console: the sum of the records' counts
		size_t Lines = 0, Entries = 0;
		for (size_t At = 0; (At = R.Stdout.find("Weapon #", At)) != std::string::npos;
		     At++) {
			unsigned Loc, Type, Count;
			ASSERT_EQ(sscanf(R.Stdout.c_str() + At, "Weapon #%*d : %u %u %u", &Loc,
			                 &Type, &Count),
			          3);
			Lines++;
			if (Type != 65535)
				Entries += Count;
		}
		EXPECT_EQ(W, std::min<size_t>(Entries, 40));
		size_t N = 0, At = S + 50 + 2 * W;
		for (int l = 0; l < 8 && At < Mec.size(); l++) {
			N += Mec[At];
			At += 1 + 4 * Mec[At];
		}
		EXPECT_EQ(Mec.size(), 74 + a + b + 2 * W + 4 * N);
		EXPECT_EQ(Mec.back(), 0x7F);
	}
}
