// Broken and hostile designs, converted in-process through the reader and
// the writer: every prefix of the bundled design, and the inputs kept in
// tests/regressions/. The checks are those of the conversion fuzz target;
// under the asan preset these runs also show that no read or write leaves
// its buffer.
#include <algorithm>

#include "conversion_check.h"
#include "support.h"

namespace {

class Hostile : public InTempDir {};

// Converts Data in the current folder; returns what the checks found
// wrong, nothing when all hold, and the weapon lines in Report.
std::string ConvertAndCheck(const ByteVec &Data, std::string &Report)
{
	int Saved = -1;
	Report = CaptureStdout([&] { Saved = ConvertDesign(Data.data(), Data.size()); });
	return CheckConversion(Data.data(), Data.size(), Report, Saved);
}

size_t Lines(const std::string &Report)
{
	return (size_t)std::count(Report.begin(), Report.end(), '\n');
}

} // namespace

// A cut anywhere reads the rest as end-of-file values; the four records'
// lines are there as soon as the count field is whole, however little of
// the records themselves is left.
TEST_F(Hostile, EveryPrefixOfTheExampleConverts)
{
	ByteVec Whole = ReadFile(EXAMPLES_DIR "/Warden.hmp");
	ASSERT_EQ(Whole.size(), 636u);
	HmpDesign Head = ExampleDesign();
	Head.Weapons.clear();
	Head.Slots.clear();
	Head.Trailer.clear();
	size_t CountEnd = Bytes(Head).size(); // the first byte after the count field

	for (size_t Len = 0; Len <= Whole.size(); Len++) {
		ByteVec Prefix(Whole.begin(), Whole.begin() + (long)Len);
		std::string Report;
		ASSERT_EQ(ConvertAndCheck(Prefix, Report), "") << "the first " << Len << " bytes";
		ASSERT_EQ(Lines(Report), Len >= CountEnd ? 4u : 0u)
		        << "the first " << Len << " bytes";
	}
}

// Each file is a design that broke the conversion once or was made to push
// it to a limit: a count of 65535 records that all lie past the end, texts
// and slot blocks that run past the end, and the like.
TEST_F(Hostile, RegressionInputsConvert)
{
	std::vector<std::string> Files = ListDir(REGRESSIONS_DIR);
	ASSERT_FALSE(Files.empty()) << REGRESSIONS_DIR;
	for (const std::string &Name : Files) {
		ByteVec Data = ReadFile(REGRESSIONS_DIR "/" + Name);
		std::string Report;
		EXPECT_EQ(ConvertAndCheck(Data, Report), "") << Name;
		EXPECT_EQ(ListDir(), std::vector<std::string>{}) << Name;
	}
}
