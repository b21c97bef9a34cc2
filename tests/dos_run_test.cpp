// MECFORGE.COM in DOSBox, against the Linux build. All runs go into one
// DOSBox session: every case gets a folder of its own on drive C:, RUN.BAT
// runs them one after the other with the report redirected to C:\OUT and
// the ERRORLEVEL written beside it, and the tests then look at what the
// session left. A floppy image carries the runs that need a read-only
// file, which a mounted host folder cannot give. The folder of
// the DOS programs (MECFORGE.COM, LIBCHECK.COM, SCREEN.COM) comes from the
// environment variable MECFORGE_DOS, which cmake/dos-test.sh sets.
#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/format_table.h"
#include "support.h"

namespace {

using Names = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, ByteVec>>;

ByteVec Of(const std::string &Text)
{
	return ByteVec(Text.begin(), Text.end());
}

// --- 1.44 MB FAT12 floppy images ----------------------------------------

struct FatFile {
	std::string Name; // 8.3, upper case
	ByteVec Data;
	uint8_t Attr = 0x20; // archive; 0x21 for read-only
};

const int SECTOR = 512, SECTORS = 2880, FAT_SECTORS = 9, ROOT_ENTRIES = 224;
const int FAT_AT = 1, ROOT_AT = FAT_AT + 2 * FAT_SECTORS, DATA_AT = ROOT_AT + 14;
const int CLUSTERS = SECTORS - DATA_AT; // numbered from 2

void SetFat(ByteVec &Img, int N, int Value)
{
	for (int Copy = 0; Copy < 2; Copy++) {
		uint8_t *Fat = &Img[(size_t)(FAT_AT + Copy * FAT_SECTORS) * SECTOR];
		int At = N * 3 / 2;
		if (N % 2 == 0) {
			Fat[At] = (uint8_t)Value;
			Fat[At + 1] = (uint8_t)((Fat[At + 1] & 0xF0) | ((Value >> 8) & 0x0F));
		} else {
			Fat[At] = (uint8_t)((Fat[At] & 0x0F) | ((Value & 0x0F) << 4));
			Fat[At + 1] = (uint8_t)(Value >> 4);
		}
	}
}

int GetFat(const ByteVec &Img, int N)
{
	const uint8_t *Fat = &Img[(size_t)FAT_AT * SECTOR];
	int At = N * 3 / 2;
	int Pair = Fat[At] | Fat[At + 1] << 8;
	return N % 2 == 0 ? Pair & 0xFFF : Pair >> 4;
}

void Put16(uint8_t *At, int Value)
{
	At[0] = (uint8_t)Value;
	At[1] = (uint8_t)(Value >> 8);
}

// Files in the root folder, then FILL.BIN over every cluster but Free.
ByteVec FloppyImage(std::vector<FatFile> Content, int Free)
{
	ByteVec Img((size_t)SECTORS * SECTOR);
	const uint8_t Boot[] = {0xEB, 0x3C, 0x90, 'M', 'E', 'C', 'F', 'O', 'R', 'G', 'E'};
	memcpy(&Img[0], Boot, sizeof Boot);
	Put16(&Img[11], SECTOR);
	Img[13] = 1; // sectors per cluster
	Put16(&Img[14], 1);
	Img[16] = 2; // FATs
	Put16(&Img[17], ROOT_ENTRIES);
	Put16(&Img[19], SECTORS);
	Img[21] = 0xF0;
	Put16(&Img[22], FAT_SECTORS);
	Put16(&Img[24], 18);
	Put16(&Img[26], 2);
	Img[38] = 0x29;
	memcpy(&Img[43], "NO NAME    FAT12   ", 19);
	Img[510] = 0x55;
	Img[511] = 0xAA;
	SetFat(Img, 0, 0xFF0);
	SetFat(Img, 1, 0xFFF);

	int Used = 0;
	for (const FatFile &F : Content)
		Used += (int)(F.Data.size() + SECTOR - 1) / SECTOR;
	int Fill = CLUSTERS - Used - Free;
	if (Fill > 0)
		Content.push_back({"FILL.BIN", ByteVec((size_t)Fill * SECTOR, 0xF1)});

	int Next = 2;
	uint8_t *Entry = &Img[(size_t)ROOT_AT * SECTOR];
	for (const FatFile &F : Content) {
		memset(Entry, ' ', 11);
		size_t Dot = F.Name.find('.');
		memcpy(Entry, F.Name.data(), std::min<size_t>(Dot, 8));
		if (Dot != std::string::npos)
			memcpy(Entry + 8, F.Name.data() + Dot + 1, F.Name.size() - Dot - 1);
		Entry[11] = F.Attr;
		Put16(Entry + 22, 12 << 11);                        // 12:00
		Put16(Entry + 24, (2026 - 1980) << 9 | 1 << 5 | 1); // 1 January 2026
		int Count = (int)(F.Data.size() + SECTOR - 1) / SECTOR;
		Put16(Entry + 26, Count > 0 ? Next : 0);
		uint32_t Size = (uint32_t)F.Data.size();
		for (int k = 0; k < 4; k++)
			Entry[28 + k] = (uint8_t)(Size >> (8 * k));
		for (int k = 0; k < Count; k++, Next++) {
			SetFat(Img, Next, k + 1 < Count ? Next + 1 : 0xFFF);
			size_t Part = std::min<size_t>(SECTOR, F.Data.size() - (size_t)k * SECTOR);
			memcpy(&Img[(size_t)(DATA_AT + Next - 2) * SECTOR],
			       &F.Data[(size_t)k * SECTOR], Part);
		}
		Entry += 32;
	}
	return Img;
}

// The files of the root folder, by name, with their bytes and attributes.
std::map<std::string, FatFile> FloppyFiles(const ByteVec &Img)
{
	std::map<std::string, FatFile> Out;
	for (int k = 0; k < ROOT_ENTRIES; k++) {
		const uint8_t *Entry = &Img[(size_t)ROOT_AT * SECTOR + 32 * (size_t)k];
		if (Entry[0] == 0)
			break;
		if (Entry[0] == 0xE5 || (Entry[11] & 0x18) != 0)
			continue;
		std::string Base((const char *)Entry, 8), Ext((const char *)Entry + 8, 3);
		Base.erase(Base.find_last_not_of(' ') + 1);
		Ext.erase(Ext.find_last_not_of(' ') + 1);
		FatFile F{Base + (Ext.empty() ? "" : "." + Ext), {}, Entry[11]};
		size_t Size =
		        Entry[28] | Entry[29] << 8 | Entry[30] << 16 | (size_t)Entry[31] << 24;
		for (int C = Entry[26] | Entry[27] << 8;
		     C >= 2 && C < 0xFF8 && F.Data.size() < Size; C = GetFat(Img, C)) {
			const uint8_t *Data = &Img[(size_t)(DATA_AT + C - 2) * SECTOR];
			F.Data.insert(F.Data.end(), Data,
			              Data + std::min<size_t>(SECTOR, Size - F.Data.size()));
		}
		Out[F.Name] = F;
	}
	return Out;
}

// --- The session ----------------------------------------------------------

// One run of MECFORGE.COM: the folder C:\<Dir> holds Files, and the
// command line after the program's name is Args.
struct DosCase {
	std::string Dir;
	std::string Args;
	Files Content;
};

// A run whose every outcome is the Linux build's on the same design A.HMP.
struct LinuxCase {
	std::string Dir;
	ByteVec Design;
};

const ByteVec WARDEN = ReadFile(EXAMPLES_DIR "/Warden.hmp");
const std::string LASER = "Weapon #0 : 4 3 1 Ammo:0 0 Medium Laser\r\n";

// The model codes that are no DOS names: a control, a space, each of the
// characters DOS refuses, the empty code and the devices.
Names RefusedCodes()
{
	Names Codes = {"\x01", "A\x1F", "A B",  " ",    "",     "CON",    "con",    "PRN", "AUX",
	               "NUL",  "COM1",  "COM4", "LPT1", "LPT3", "CLOCK$", "clock$", "Nul"};
	for (char C : std::string("\"*+,./:;<=>?[\\]|"))
		Codes.push_back(std::string("X") + C + "1");
	return Codes;
}

// Model codes that DOS names as they are, or upper-cased and cut to 8.
Names PlainCodes()
{
	return {"wdn-5k", "ABCDEFGH", "ABCDEFGHI", "LONG-" + std::string(34, 'c'),
	        "COM5",   "LPT4",     "CONX",      "CLOCK",
	        "NUL1",   "COM",      "$!#%&'()-", "@^_`{}~",
	        "A\xFF",  "\xE5X"};
}

// A generated design: random fields, weapon records and slot codes, some
// cut short or with more records announced than they hold. The model code
// is a DOS name of up to 12 characters.
HmpDesign Generated(NumberSequence &Sequence)
{
	auto Next = [&](uint32_t Below) { return Sequence.Next(Below); };
	auto Text = [&](size_t Max) {
		std::string S(Next((uint32_t)Max + 1), ' ');
		for (char &C : S)
			C = (char)(Next(4) == 0 ? Next(256) : 'a' + Next(26));
		return S;
	};
	const char *Allowed =
	        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_!#$%&'()@^`{}~";
	const uint16_t Weapons[] = {53, 55, 56, 57, 58, 62,  63,  64, 65,
	                            79, 96, 97, 98, 99, 103, 104, 105};
	const int32_t Items[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,
	                         13,  14,  15,  16,  53,  55,  56,  57,  58,  62,  63,  64,
	                         65,  79,  96,  97,  98,  99,  103, 104, 105, 462, 463, 464,
	                         465, 479, 496, 497, 498, 499, 503, 504, 505, 533};

	HmpDesign D;
	D.Tonnage = (int8_t)Next(256);
	D.Name = Text(50);
	const Names Devices = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
	                       "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
	std::string Upper;
	do {
		D.Model.clear();
		for (uint32_t k = 1 + Next(12); k > 0; k--)
			D.Model += Allowed[Next((uint32_t)strlen(Allowed))];
		Upper = D.Model;
		for (char &Ch : Upper)
			Ch = (char)toupper((unsigned char)Ch);
	} while (std::find(Devices.begin(), Devices.end(), Upper) != Devices.end());
	D.Level = (uint16_t)Next(6);
	D.Legs = (uint16_t)Next(3);
	D.Walk = (uint16_t)Next(300);
	D.Jump = (uint16_t)Next(10);
	D.HS = (uint16_t)Next(40);
	D.EngineType = (uint16_t)Next(4);
	for (uint16_t &A : D.Armour)
		A = (uint16_t)Next(70000);
	for (uint16_t &A : D.Rear)
		A = (uint16_t)Next(40);
	for (uint32_t k = Next(45); k > 0; k--) {
		HmpWeapon W;
		W.Number = (uint16_t)(Next(8) == 0 ? Next(70) : Next(3));
		W.Code = Next(5) == 0 ? (uint16_t)Next(65536) : Weapons[Next(17)];
		W.Loc = (uint16_t)Next(18);
		W.Ammo = (uint16_t)Next(65536);
		W.U2 = (uint16_t)Next(3);
		W.Name = Text(45);
		D.Weapons.push_back(W);
	}
	if (Next(10) == 0)
		D.WeaponCount = (int32_t)(D.Weapons.size() + Next(5));
	for (int32_t &Code : D.Slots)
		Code = Next(3) == 0 ? 0 : Items[Next(46)] | (Next(4) == 0 ? 0x10000 : 0);
	return D;
}

std::vector<LinuxCase> LinuxCases()
{
	std::vector<LinuxCase> Cases = {{"WARDEN", WARDEN}};
	Names Corpus = ListDir(CORPUS_DIR);
	for (size_t k = 0; k < Corpus.size(); k++)
		Cases.push_back({"K" + std::to_string(k), ReadFile(CORPUS_DIR "/" + Corpus[k])});
	Names Hostile = ListDir(REGRESSIONS_DIR);
	for (size_t k = 0; k < Hostile.size(); k++)
		Cases.push_back(
		        {"X" + std::to_string(k), ReadFile(REGRESSIONS_DIR "/" + Hostile[k])});
	Names Plain = PlainCodes();
	for (size_t k = 0; k < Plain.size(); k++)
		Cases.push_back({"N" + std::to_string(k), Bytes(SampleDesign(Plain[k]))});
	NumberSequence Sequence = {14};
	for (int k = 0; k < 300; k++) {
		HmpDesign D = Generated(Sequence);
		ByteVec Design = Bytes(D);
		if (k % 8 == 7) { // cut after the model code, anywhere
			size_t Keep = 23 + D.Name.size() + D.Model.size();
			Design.resize(Keep + (Sequence.State >> 8) % (Design.size() - Keep));
		}
		Cases.push_back({"G" + std::to_string(k), Design});
	}
	return Cases;
}

std::vector<DosCase> DosCases()
{
	std::vector<DosCase> Cases;
	Files Sample = {{"A.HMP", Bytes(SampleDesign("B-1"))}};
	Cases.push_back({"NOARG", "", Sample});
	Cases.push_back({"TWOARGS", "A A", Sample});
	Cases.push_back({"MISSING", "NOPE", Sample});
	Cases.push_back({"TWOEXT", "A.HMP", Sample}); // looks for A.HMP.hmp
	Cases.push_back({"DEVICE", "CON", Sample});   // CON.hmp is the console
	Cases.push_back({"NULDEV", "NUL", Sample});
	Cases.push_back({"QUOTED", "\"A\"", Sample}); // quotes are dropped
	Cases.push_back(
	        {"LONGNAME", "longwarden", {{"LONGWARD.HMP", WARDEN}}}); // DOS cuts it to 8.3
	Cases.push_back(
	        {"EMS", "A", {{"A.HMP", Bytes(SampleDesign("EMMXXXX0"))}}}); // DOSBox's EMS driver
	Names Refused = RefusedCodes();
	for (size_t k = 0; k < Refused.size(); k++)
		Cases.push_back({"R" + std::to_string(k),
		                 "A",
		                 {{"A.HMP", Bytes(SampleDesign(Refused[k]))}}});
	// Names that DOSBox itself refuses when the new file is renamed.
	Cases.push_back({"RENAME1",
	                 "A",
	                 {{"A.HMP", Bytes(SampleDesign("\x7F"
	                                               "1"))}}});
	Cases.push_back({"RENAME2", "A", {{"A.HMP", Bytes(SampleDesign("a\x84"))}}});
	Cases.push_back({"REPLACE",
	                 "WARDEN",
	                 {{"WARDEN.HMP", WARDEN}, {"WDN-5K.MEC", ByteVec(900, 0xEE)}}});
	return Cases;
}

const ByteVec OLD_MEC = ByteVec(300, 0xEE);

// A: a floppy with a read-only .mec and a writable one.
ByteVec FloppyWithMecs()
{
	return FloppyImage({{"RO.HMP", Bytes(SampleDesign("RO-1"))},
	                    {"RO-1.MEC", OLD_MEC, 0x21},
	                    {"RW.HMP", Bytes(SampleDesign("RW-1"))},
	                    {"RW-1.MEC", OLD_MEC}},
	                   100);
}

// Appends to the batch the lines that keep the ERRORLEVEL in
// C:\OUT\<Out>.ST: each "if errorlevel N" that holds adds N, so the last
// line is the status. (DOSBox makes the redirected file even when the
// condition fails, so each line appends.)
void AddStatus(std::string &Bat, const std::string &Out)
{
	for (int N : {0, 1, 2, 3, 4, 5, 255})
		Bat += "if errorlevel " + std::to_string(N) + " echo " + std::to_string(N) +
		       " >>C:\\OUT\\" + Out + ".ST\r\n";
}

// Runs Command with its report in Report (C:\OUT\<Out>.TXT when empty),
// then keeps its status.
void AddRun(std::string &Bat, const std::string &Command, const std::string &Out,
            const std::string &Report = "")
{
	Bat += Command + " >" + (Report.empty() ? "C:\\OUT\\" + Out + ".TXT" : Report) + "\r\n";
	AddStatus(Bat, Out);
}

struct Session {
	std::string Root; // the host folder; C: is Root/C
	std::string Error;
	ByteVec Floppy; // the floppy image after the session
};

// Lays out every case, runs DOSBox once and keeps what it left.
Session RunSession()
{
	Session S;
	const char *Programs = getenv("MECFORGE_DOS");
	if (Programs == nullptr || *Programs == '\0') {
		S.Error = "MECFORGE_DOS names no folder of DOS programs";
		return S;
	}
	std::string Pattern = ::testing::TempDir() + "mecforge-dos-XXXXXX";
	if (mkdtemp(Pattern.data()) == nullptr) {
		S.Error = "no temporary folder";
		return S;
	}
	S.Root = Pattern;
	std::string C = S.Root + "/C";
	mkdir(C.c_str(), 0755);
	mkdir((C + "/OUT").c_str(), 0755);
	for (const char *Program : {"MECFORGE.COM", "LIBCHECK.COM", "SCREEN.COM", "NOWRITE.COM"})
		WriteFile(C + "/" + Program, ReadFile(std::string(Programs) + "/" + Program));

	std::string Bat = "@echo off\r\n";
	auto Place = [&](const std::string &Dir, const Files &Content) {
		mkdir((C + "/" + Dir).c_str(), 0755);
		for (const auto &[Name, Data] : Content)
			WriteFile(C + "/" + Dir + "/" + Name, Data);
		Bat += "cd \\" + Dir + "\r\n";
	};
	for (const LinuxCase &L : LinuxCases()) {
		Place(L.Dir, {{"A.HMP", L.Design}});
		AddRun(Bat, "\\MECFORGE.COM A", L.Dir);
	}
	for (const DosCase &D : DosCases()) {
		Place(D.Dir, D.Content);
		AddRun(Bat, "\\MECFORGE.COM " + D.Args, D.Dir);
	}
	// A design that is a folder.
	Place("FOLDER", {});
	mkdir((C + "/FOLDER/A.HMP").c_str(), 0755);
	AddRun(Bat, "\\MECFORGE.COM A", "FOLDER");

	// On the floppy: the read-only and the writable .mec.
	WriteFile(S.Root + "/FLOPPY.IMG", FloppyWithMecs());
	Bat += "a:\r\n";
	AddRun(Bat, "C:\\MECFORGE.COM RO", "RDONLY");
	AddRun(Bat, "C:\\MECFORGE.COM RW", "WRITABLE");
	Bat += "c:\r\n";

	// A report that cannot be written.
	Place("NOREPORT", {{"A.HMP", Bytes(SampleDesign("B-1"))}});
	AddRun(Bat, "\\NOWRITE.COM C:\\MECFORGE.COM A", "NOREPORT");

	// The library's own pieces.
	Place("LIB", {});
	AddRun(Bat, "\\LIBCHECK.COM", "LIB");

	// The screen: cleared before the report on the console only. A control
	// byte of a weapon name (Ctrl-Z) shows as '?' on the console, and goes
	// into a redirected report as it is.
	HmpDesign CtrlZ = SampleDesign("C-1");
	CtrlZ.Weapons[0].Name = "Ctrl\x1AZ";
	Place("SCREEN", {{"A.HMP", Bytes(SampleDesign("B-1"))}, {"C.HMP", Bytes(CtrlZ)}});
	const std::pair<const char *, const char *> Screens[] = {
	        {"\\MECFORGE.COM A", "SCR1"},
	        {"\\MECFORGE.COM A >\\OUT\\SCR2.REP", "SCR2"},
	        {"\\MECFORGE.COM A >NUL", "SCR3"},
	        {"\\MECFORGE.COM NOPE", "SCR4"},
	        {"\\MECFORGE.COM C", "SCR5"},
	        {"\\MECFORGE.COM C >\\OUT\\SCR6.REP", "SCR6"}};
	for (const auto &[Command, Out] : Screens) {
		Bat += "cls\r\necho MARK\r\n";
		Bat += std::string(Command) + "\r\n";
		AddStatus(Bat, Out);
		Bat += std::string("\\SCREEN.COM >\\OUT\\") + Out + ".TXT\r\n";
	}
	Bat += "cd \\\r\nexit\r\n";
	WriteFile(C + "/RUN.BAT", Of(Bat));

	// Full speed, and a home of its own for DOSBox's configuration file.
	WriteFile(S.Root + "/dosbox.conf", Of("[cpu]\ncore=dynamic\ncycles=max\n"));
	std::string Root = S.Root;
	RunResult R = RunProgram({"timeout", "900", "dosbox", "-noconsole", "-conf",
	                          Root + "/dosbox.conf", "-c", "mount c " + C, "-c",
	                          "imgmount a " + Root + "/FLOPPY.IMG -t floppy", "-c", "c:", "-c",
	                          "RUN.BAT"},
	                         {}, [&] {
		                         setenv("HOME", Root.c_str(), 1);
		                         setenv("SDL_VIDEODRIVER", "dummy", 1);
		                         setenv("SDL_AUDIODRIVER", "dummy", 1);
		                         if (chdir(Root.c_str()) != 0)
			                         _exit(126);
	                         });
	if (R.Status != 0)
		S.Error = "dosbox ended with status " + std::to_string(R.Status) + "\n" + R.Stderr;
	S.Floppy = ReadFile(S.Root + "/FLOPPY.IMG");
	return S;
}

const Session &Results()
{
	static const Session S = RunSession();
	return S;
}

// The session's folder goes once every test has passed, and stays for a
// look otherwise.
class RemoveSession : public ::testing::Environment {
	void TearDown() override
	{
		const std::string &Root = Results().Root;
		if (Root.empty())
			return;
		if (!::testing::UnitTest::GetInstance()->Passed())
			printf("kept %s\n", Root.c_str());
		else if (system(("rm -rf '" + Root + "'").c_str()) != 0)
			ADD_FAILURE() << "cannot remove " << Root;
	}
};

::testing::Environment *const REMOVE_SESSION =
        ::testing::AddGlobalTestEnvironment(new RemoveSession);

class Dos : public ::testing::Test {
      protected:
	void SetUp() override
	{
		if (getenv("MECFORGE_DOS") == nullptr)
			GTEST_SKIP() << "MECFORGE_DOS names no folder of DOS programs";
		ASSERT_EQ(Results().Error, "");
	}
	static std::string C(const std::string &Path)
	{
		return Results().Root + "/C/" + Path;
	}
	static std::string Report(const std::string &Out)
	{
		ByteVec Text = ReadFile(C("OUT/" + Out + ".TXT"));
		return std::string(Text.begin(), Text.end());
	}
	// The last number that the batch wrote, or -1.
	static int Status(const std::string &Out)
	{
		ByteVec Text = ReadFile(C("OUT/" + Out + ".ST"));
		std::istringstream In(std::string(Text.begin(), Text.end()));
		int Last = -1;
		for (int N; In >> N;)
			Last = N;
		return Last;
	}
};

// The name that DOS gives to Linux's "<code>.mec": the code's first 8
// characters, upper case, and ".MEC".
std::string DosName(const std::string &LinuxName)
{
	std::string Base = LinuxName.substr(0, LinuxName.size() - 4).substr(0, 8);
	for (char &Ch : Base)
		Ch = (char)toupper((unsigned char)Ch);
	return Base + ".MEC";
}

} // namespace

// Bundled, corpus, hostile, plain-named and generated designs: the same report (with
// CR LF), status and .mec bytes as the Linux build, under the DOS name, and
// nothing else in the folder.
TEST_F(Dos, DesignsConvertAsOnLinux)
{
	for (const LinuxCase &L : LinuxCases()) {
		std::string Scratch = Results().Root + "/linux";
		mkdir(Scratch.c_str(), 0755);
		WriteFile(Scratch + "/A.hmp", L.Design);
		RunResult Linux = RunProgram(MecforgeCommand(), {"A"}, [&] {
			if (chdir(Scratch.c_str()) != 0)
				_exit(126);
		});
		Names Want = {"A.HMP"};
		std::map<std::string, ByteVec> Written;
		for (const std::string &Name : ListDir(Scratch)) {
			if (Name == "A.hmp")
				continue;
			std::string Code = Name.substr(0, Name.size() - 4);
			if (Code.find_first_of(" \"*+,./:;<=>?[\\]|") != std::string::npos) {
				// No DOS name (a corpus design has a space in its
				// code): refused, where Linux writes the file.
				Linux.Stdout += "Cannot write " + Code + ".mec\n";
				Linux.Status = 3;
			} else {
				Want.push_back(DosName(Name));
				Written[DosName(Name)] = ReadFile(Scratch + "/" + Name);
			}
			remove((Scratch + "/" + Name).c_str());
		}
		remove((Scratch + "/A.hmp").c_str());
		std::sort(Want.begin(), Want.end());

		EXPECT_EQ(Status(L.Dir), Linux.Status) << L.Dir;
		EXPECT_EQ(Report(L.Dir), WithCrLf(Linux.Stdout)) << L.Dir;
		EXPECT_EQ(ListDir(C(L.Dir)), Want) << L.Dir;
		for (const auto &[Name, Data] : Written)
			EXPECT_TRUE(SameBytes(ReadFile(C(L.Dir + "/" + Name)), Data)) << L.Dir;
	}
}

TEST_F(Dos, CommandLineAndDesignErrors)
{
	const struct {
		const char *Dir;
		int Status;
		const char *Report;
	} Cases[] = {
	        {"NOARG", 1, "Usage: MechName\r\n"},     {"TWOARGS", 1, "Usage: MechName\r\n"},
	        {"MISSING", 2, "Invalid Mech Name\r\n"}, {"TWOEXT", 2, "Invalid Mech Name\r\n"},
	        {"DEVICE", 2, "Invalid Mech Name\r\n"},  {"NULDEV", 2, "Invalid Mech Name\r\n"},
	        {"FOLDER", 2, "Invalid Mech Name\r\n"},
	};
	for (const auto &Case : Cases) {
		EXPECT_EQ(Status(Case.Dir), Case.Status) << Case.Dir;
		EXPECT_EQ(Report(Case.Dir), Case.Report) << Case.Dir;
		EXPECT_EQ(ListDir(C(Case.Dir)), Names{"A.HMP"}) << Case.Dir;
	}
	// Refused by DOS only at the rename: the new file goes, no file is left.
	EXPECT_EQ(Status("RENAME1"), 3);
	EXPECT_EQ(Report("RENAME1"), LASER + "Cannot write \x7F"
	                                     "1.mec\r\n");
	EXPECT_EQ(ListDir(C("RENAME1")), Names{"A.HMP"});
	EXPECT_EQ(Status("RENAME2"), 3);
	EXPECT_EQ(ListDir(C("RENAME2")), Names{"A.HMP"});
	EXPECT_EQ(Status("LONGNAME"), 0);
	EXPECT_EQ(ListDir(C("LONGNAME")), (Names{"LONGWARD.HMP", "WDN-5K.MEC"}));
	// A device of a driver (DOSBox's EMS) is not on the list of refused
	// names, and DOS refuses to write it: nothing is left either.
	EXPECT_EQ(Status("EMS"), 3);
	EXPECT_EQ(Report("EMS"), LASER + "Cannot write EMMXXXX0.mec\r\n");
	EXPECT_EQ(ListDir(C("EMS")), (Names{"A.HMP"}));
	EXPECT_EQ(Status("QUOTED"), 0);
	EXPECT_EQ(Report("QUOTED"), LASER);
	EXPECT_TRUE(SameBytes(ReadFile(C("QUOTED/B-1.MEC")), SampleMec("B-1")));
}

// Refused before any file is touched: the folder holds the design alone.
TEST_F(Dos, ModelCodesThatAreNoDosNamesAreRefused)
{
	Names Refused = RefusedCodes();
	for (size_t k = 0; k < Refused.size(); k++) {
		std::string Dir = "R" + std::to_string(k);
		EXPECT_EQ(Status(Dir), 3) << Refused[k];
		EXPECT_EQ(Report(Dir), LASER + "Cannot write " + Refused[k] + ".mec\r\n")
		        << Refused[k];
		EXPECT_EQ(ListDir(C(Dir)), Names{"A.HMP"}) << Refused[k];
	}
}

TEST_F(Dos, AnExistingMecIsReplaced)
{
	EXPECT_EQ(Status("REPLACE"), 0);
	EXPECT_EQ(ListDir(C("REPLACE")), (Names{"WARDEN.HMP", "WDN-5K.MEC"}));
	EXPECT_TRUE(SameBytes(ReadFile(C("REPLACE/WDN-5K.MEC")), ReadFile(C("WARDEN/WDN-5K.MEC"))));

	EXPECT_EQ(Status("WRITABLE"), 0);
	EXPECT_EQ(Report("WRITABLE"), LASER);
	EXPECT_TRUE(SameBytes(FloppyFiles(Results().Floppy)["RW-1.MEC"].Data, SampleMec("RW-1")));
}

// A read-only .mec: status 3, the old file as it was and no temporary file
// left.
TEST_F(Dos, AReadOnlyMecIsLeftAsItWas)
{
	EXPECT_EQ(Status("RDONLY"), 3);
	EXPECT_EQ(Report("RDONLY"), LASER + "Cannot write RO-1.mec\r\n");
	Names Left;
	auto Floppy = FloppyFiles(Results().Floppy);
	for (const auto &[Name, F] : Floppy)
		Left.push_back(Name);
	EXPECT_EQ(Left, (Names{"FILL.BIN", "RO-1.MEC", "RO.HMP", "RW-1.MEC", "RW.HMP"}));
	EXPECT_TRUE(SameBytes(Floppy["RO-1.MEC"].Data, OLD_MEC));
	EXPECT_EQ(Floppy["RO-1.MEC"].Attr & 1, 1);
}

// A report that cannot be written: status 4, and the .mec complete.
TEST_F(Dos, AReportThatCannotBeWrittenIsStatus4)
{
	EXPECT_EQ(Status("NOREPORT"), 4);
	EXPECT_EQ(Report("NOREPORT"), "");
	EXPECT_EQ(ListDir(C("NOREPORT")), (Names{"A.HMP", "B-1.MEC"}));
	EXPECT_TRUE(SameBytes(ReadFile(C("NOREPORT/B-1.MEC")), SampleMec("B-1")));
}

// SCREEN.COM's picture after each run: the console run starts from a blank
// screen, the redirected ones leave the MARK that came before them.
TEST_F(Dos, ClearsTheScreenOnlyWhenTheReportGoesToTheConsole)
{
	auto Rows = [](const std::string &Text) {
		Names Out;
		for (size_t At = 0; At < Text.size();) {
			size_t End = Text.find("\r\n", At);
			Out.push_back(Text.substr(At, End - At));
			At = End == std::string::npos ? Text.size() : End + 2;
		}
		while (!Out.empty() && Out.back().empty())
			Out.pop_back();
		return Out;
	};
	EXPECT_EQ(Rows(Report("SCR1")), Names{"Weapon #0 : 4 3 1 Ammo:0 0 Medium Laser"});
	EXPECT_EQ(Rows(Report("SCR2")), Names{"MARK"});
	EXPECT_EQ(Rows(Report("SCR3")), Names{"MARK"});
	EXPECT_EQ(Rows(Report("SCR4")), (Names{"MARK", "Invalid Mech Name"}));
	EXPECT_EQ(Rows(Report("SCR5")), Names{"Weapon #0 : 4 3 1 Ammo:0 0 Ctrl?Z"});
	const struct {
		const char *Out;
		int Status;
	} Statuses[] = {{"SCR1", 0}, {"SCR2", 0}, {"SCR3", 0},
	                {"SCR4", 2}, {"SCR5", 0}, {"SCR6", 0}};
	for (const auto &Run : Statuses)
		EXPECT_EQ(Status(Run.Out), Run.Status) << Run.Out;
	ByteVec Redirected = ReadFile(C("OUT/SCR2.REP"));
	EXPECT_EQ(std::string(Redirected.begin(), Redirected.end()), LASER);
	Redirected = ReadFile(C("OUT/SCR6.REP"));
	EXPECT_EQ(std::string(Redirected.begin(), Redirected.end()),
	          "Weapon #0 : 4 3 1 Ammo:0 0 Ctrl\x1AZ\r\n");
}

// LIBCHECK.COM's printf and snprintf against the host's, then its streams
// and a write that fails.
TEST_F(Dos, LibraryAsTheHostCLibrary)
{
	std::string Want;
	char Buf[200];
	for (const FormatCase &Case : FORMAT_CASES) {
		snprintf(Buf, sizeof Buf, Case.Format, Case.Value, Case.Text);
		Want += std::string(Buf) + "\n";
		for (int Size : FORMAT_SIZES) {
			char Small[64];
			int Len = snprintf(Small, (size_t)Size, Case.Format, Case.Value, Case.Text);
			Want += std::to_string(Len) + " <" + Small + ">\n";
		}
	}
	snprintf(Buf, sizeof Buf, "Weapon #%d : %d %d %d Ammo:%i %i %s\n", 65535, -257, 65535, 0,
	         -1, INT_MAX, "End");
	Want += Buf;
	Want += "write 320 0 close 0\n"
	        "read 65 0 255 -1 -1 eof 1 error 0\n"
	        "put on a read stream -1 error 1 close 0\n"
	        "get on a write stream -1 error 1 eof 0\n"
	        "empty -1 eof 1\n"
	        "missing 1\n"
	        "bad mode 1\n"
	        "remove 0 -1\n"
	        "rename 0 -1\n"
		        "write fails 1 flush -1 error 1\n";
	EXPECT_EQ(Status("LIB"), 0);
	EXPECT_EQ(Report("LIB"), WithCrLf(Want));
	EXPECT_EQ(ListDir(C("LIB")), Names{});
}
