// The MS-DOS and Windows name rules, against model codes written out by
// hand, and the groups of designs that mecinfo makes by them.
#include <algorithm>
#include <cstring>

#include "inspect/inspect.h"
#include "platform/file_names.h"
#include "support.h"

namespace {

std::string Hex(const char *Code)
{
	return ToHex(ByteVec(Code, Code + strlen(Code)));
}

const int TAKEN = NAME_TAKEN, EMPTY = NAME_EMPTY, CONTROL = NAME_CONTROL, SPACE = NAME_SPACE,
          CHARACTER = NAME_CHARACTER, DEVICE = NAME_DEVICE;

// The name MECFORGE.COM writes, or "" with the reason DOS refuses the code;
// the reason Windows refuses it.
const struct {
	const char *Code;
	const char *DosName;
	int Dos, Windows;
} NameCases[] = {
        {"wdn-5k", "WDN-5K.MEC", TAKEN, TAKEN},
        {"ABCDEFGH", "ABCDEFGH.MEC", TAKEN, TAKEN},
        {"abcdefghijk", "ABCDEFGH.MEC", TAKEN, TAKEN}, // cut to 8
        {"CO", "CO.MEC", TAKEN, TAKEN},
        {"$!#%&'()-", "$!#%&'().MEC", TAKEN, TAKEN},
        {"@^_`{}~", "@^_`{}~.MEC", TAKEN, TAKEN},
        // Bytes above 0x7F stay as they are on DOS, whatever their case in
        // Windows-1252; 0x7F is no control to either.
        {"\xE9t\xE9", "\xE9T\xE9.MEC", TAKEN, TAKEN},
        {"a\xFF", "A\xFF.MEC", TAKEN, TAKEN},
        {"\xE5x", "\xE5X.MEC", TAKEN, TAKEN},
        {"\x7F"
         "1",
         "\x7F"
         "1.MEC",
         TAKEN, TAKEN},
        {"", "", EMPTY, TAKEN}, // ".mec" on Windows
        {"\x01", "", CONTROL, CONTROL},
        {"A\x1F", "", CONTROL, CONTROL},
        {"A B", "", SPACE, TAKEN},
        {" ", "", SPACE, TAKEN},
        {"A B\x01", "", SPACE, CONTROL}, // the first refused byte decides
        {"A\x01 B", "", CONTROL, CONTROL},
        {"A.B", "", CHARACTER, TAKEN},
        {"A+B", "", CHARACTER, TAKEN},
        {"A,B", "", CHARACTER, TAKEN},
        {"A;B", "", CHARACTER, TAKEN},
        {"A=B", "", CHARACTER, TAKEN},
        {"A[1]", "", CHARACTER, TAKEN},
        {"A*B", "", CHARACTER, CHARACTER},
        {"A<B", "", CHARACTER, CHARACTER},
        {"A>B", "", CHARACTER, CHARACTER},
        {"A\"", "", CHARACTER, CHARACTER},
        {"A|B", "", CHARACTER, CHARACTER},
        {"A?", "", CHARACTER, CHARACTER},
        {"A/B", "", CHARACTER, CHARACTER},
        {"A\\B", "", CHARACTER, CHARACTER},
        {"A:B", "", CHARACTER, CHARACTER},
        // Devices: DOS's own after the cut to 8, Windows's in any case, also
        // before a dot and with spaces before it.
        {"CON", "", DEVICE, DEVICE},
        {"con", "", DEVICE, DEVICE},
        {"aUx", "", DEVICE, DEVICE},
        {"Prn", "", DEVICE, DEVICE},
        {"NUL", "", DEVICE, DEVICE},
        {"COM1", "", DEVICE, DEVICE},
        {"COM4", "", DEVICE, DEVICE},
        {"lpt3", "", DEVICE, DEVICE},
        {"CLOCK$", "", DEVICE, TAKEN},
        {"clock$", "", DEVICE, TAKEN},
        {"COM5", "COM5.MEC", TAKEN, DEVICE},
        {"com9", "COM9.MEC", TAKEN, DEVICE},
        {"LPT4", "LPT4.MEC", TAKEN, DEVICE},
        {"Lpt9", "LPT9.MEC", TAKEN, DEVICE},
        {"COM\xB9", "COM\xB9.MEC", TAKEN, DEVICE}, // superscript one
        {"com\xB2", "COM\xB2.MEC", TAKEN, DEVICE}, // superscript two
        {"LPT\xB3", "LPT\xB3.MEC", TAKEN, DEVICE}, // superscript three
        {"COM\xB4", "COM\xB4.MEC", TAKEN, TAKEN},  // acute accent
        {"LPT\xBC", "LPT\xBC.MEC", TAKEN, TAKEN},  // one quarter
        {"CON.mec", "", CHARACTER, DEVICE},
        {"nul.a.b", "", CHARACTER, DEVICE},
        {"LPT\xB3.txt", "", CHARACTER, DEVICE},
        {"NUL ", "", SPACE, DEVICE},
        {"aux  .x", "", SPACE, DEVICE},
        {"COM\xB9 ", "", SPACE, DEVICE},
        {"com\xB2.", "", CHARACTER, DEVICE},
        {" CON", "", SPACE, TAKEN},
        {".CON", "", CHARACTER, TAKEN},
        {"C.ON", "", CHARACTER, TAKEN},
        {"CONX", "CONX.MEC", TAKEN, TAKEN},
        {"xCON", "XCON.MEC", TAKEN, TAKEN},
        {"NUL1", "NUL1.MEC", TAKEN, TAKEN},
        {"NULL", "NULL.MEC", TAKEN, TAKEN},
        {"COM", "COM.MEC", TAKEN, TAKEN},
        {"COM0", "COM0.MEC", TAKEN, TAKEN},
        {"COM10", "COM10.MEC", TAKEN, TAKEN},
        {"LPT1x", "LPT1X.MEC", TAKEN, TAKEN},
        {"COMA", "COMA.MEC", TAKEN, TAKEN},
        {"CLOCK", "CLOCK.MEC", TAKEN, TAKEN},
        {"CONSOLE12", "CONSOLE1.MEC", TAKEN, TAKEN},
};

} // namespace

TEST(FileNames, DosNamesAndRefusalsOfModelCodes)
{
	for (const auto &C : NameCases) {
		char Name[DOS_NAME_SIZE] = "unchanged";
		EXPECT_EQ(DosMecName(C.Code, Name, sizeof Name), C.Dos) << Hex(C.Code);
		EXPECT_STREQ(Name, C.Dos == TAKEN ? C.DosName : "unchanged") << Hex(C.Code);
		EXPECT_EQ(DosMecName(C.Code, nullptr, 0), C.Dos) << Hex(C.Code);
		EXPECT_EQ(WindowsRefusesCode(C.Code), C.Windows) << Hex(C.Code);
	}
	char Short[DOS_NAME_SIZE - 1];
	EXPECT_EQ(DosMecName("A", Short, sizeof Short), NAME_NO_ROOM);
}

// The 8.3 name holds the first 8 characters: codes that differ at the 8th
// have names of their own, codes that differ from the 9th on share one.
TEST(FileNames, DosNamesTellTheEighthCharacterButNotTheNinth)
{
	char A[DOS_NAME_SIZE], B[DOS_NAME_SIZE];
	ASSERT_EQ(DosMecName("ABC-123X", A, sizeof A), TAKEN);
	ASSERT_EQ(DosMecName("ABC-123Y", B, sizeof B), TAKEN);
	EXPECT_STRNE(A, B);
	ASSERT_EQ(DosMecName("ABC-1234X", A, sizeof A), TAKEN);
	ASSERT_EQ(DosMecName("abc-1234y", B, sizeof B), TAKEN);
	EXPECT_STREQ(A, "ABC-1234.MEC");
	EXPECT_STREQ(B, "ABC-1234.MEC");
}

TEST(FileNames, EachReasonHasAPhrase)
{
	EXPECT_STREQ(NameRefusalText(NAME_SPACE), "holds a space");
	EXPECT_STREQ(NameRefusalText(NAME_DEVICE), "names a device");
	for (int Reason = NAME_EMPTY; Reason < NAME_REFUSALS; Reason++)
		EXPECT_NE(NameRefusalText(Reason), nullptr) << Reason;
	EXPECT_EQ(NameRefusalText(NAME_TAKEN), nullptr);
	EXPECT_EQ(NameRefusalText(NAME_REFUSALS), nullptr);
}

// Each byte's capital in Windows-1252, by rows of 16: a to z, s caron, oe,
// z caron and y diaeresis (9A 9C 9E FF), and E0 to FE but the division
// sign F7. The multiplication sign D7, sharp s DF and micro sign B5 have
// none here.
TEST(FileNames, WindowsUpperCaseOfEveryByte)
{
	const ByteVec Want = FromHex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "  // 00
	                             "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F "  // 10
	                             "20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F "  // 20
	                             "30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F "  // 30
	                             "40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F "  // 40
	                             "50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F "  // 50
	                             "60 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F "  // 60
	                             "50 51 52 53 54 55 56 57 58 59 5A 7B 7C 7D 7E 7F "  // 70
	                             "80 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F "  // 80
	                             "90 91 92 93 94 95 96 97 98 99 8A 9B 8C 9D 8E 9F "  // 90
	                             "A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF "  // A0
	                             "B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF "  // B0
	                             "C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF "  // C0
	                             "D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 DA DB DC DD DE DF "  // D0
	                             "C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF "  // E0
	                             "D0 D1 D2 D3 D4 D5 D6 F7 D8 D9 DA DB DC DD DE 9F"); // F0
	ASSERT_EQ(Want.size(), 256u);
	for (int Byte = 0; Byte < 256; Byte++)
		EXPECT_EQ(WindowsUpper((unsigned char)Byte), Want[(size_t)Byte]) << Byte;
}

// The groups follow the rules: the same code in another case on Windows
// unless Windows refuses it, the same 8.3 name on DOS unless DOS refuses
// the code, and no group shown twice.
TEST_F(InTempDir, CollisionGroupsFollowTheDosAndWindowsNames)
{
	const char *const Codes[] = {
	        "abc",         "ABC",         // Windows, and DOS's ABC.MEC shown once
	        "\xE9TE-123x", "\xC9TE-123y", // DOS keeps the bytes above 0x7F
	        "COM5",        "com5",        // a device on Windows, a file on DOS
	        "A B-12345",   "A B-12346",   // DOS refuses the space
	        "ABCDEFGHI",   "abcdefghJ",   // the 9th character
	        "ABCDEFGX",                   // the 8th
	        "COM\xB9",     "com\xB9",     // a device on Windows
	        "\xE9t\xE9",   "\xC9T\xC9",   // Windows-1252 case
	        "CON",         "con",         // refused on both
	};
	std::vector<std::string> Paths;
	for (size_t k = 0; k < std::size(Codes); k++) {
		Paths.push_back("D" + std::to_string(k) + ".hmp");
		WriteFile(Paths.back(), Bytes(SampleDesign(Codes[k])));
	}
	std::vector<const char *> Args;
	for (const std::string &P : Paths)
		Args.push_back(P.c_str());
	FILE *Out = tmpfile();
	ASSERT_EQ(InspectFiles(Args.data(), (int)Args.size(), Out, 0), INSPECT_OK);
	std::string Text(std::max(ftell(Out), 0L), '\0');
	rewind(Out);
	ASSERT_EQ(fread(Text.data(), 1, Text.size(), Out), Text.size());
	fclose(Out);
	const char *Dos = "on DOS: the same 8.3 name, the code's first 8 characters:\n";
	const char *Windows = "on Windows: the same model code in another case:\n";
	EXPECT_EQ(Text.substr(Text.find("designs whose")),
	          std::string("designs whose .mec files would replace each other (the last one "
	                      "converted wins):\n") +
	                  "  abc.mec " + Windows + "    D0.hmp (abc)\n    D1.hmp (ABC)\n" +
	                  "  \xC3\xA9t\xC3\xA9.mec " + Windows +
	                  "    D13.hmp (\xC3\xA9t\xC3\xA9)\n    D14.hmp (\xC3\x89T\xC3\x89)\n" +
	                  "  COM5.MEC " + Dos + "    D4.hmp (COM5)\n    D5.hmp (com5)\n" +
	                  "  ABCDEFGH.MEC " + Dos +
	                  "    D8.hmp (ABCDEFGHI)\n    D9.hmp (abcdefghJ)\n" +
	                  "  COM\xC2\xB9.MEC " + Dos +
	                  "    D11.hmp (COM\xC2\xB9)\n    D12.hmp (com\xC2\xB9)\n");
}
