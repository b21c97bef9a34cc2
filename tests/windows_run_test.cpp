// What only the Windows build does, run under Wine through the command in
// the environment variable MECFORGE_WINDOWS (one word per line, such as
// "wine" and "build/windows/mecforge.exe"), which cmake/windows-test.sh
// sets: the model codes that name devices, both folder separators, the
// console clear, and .mec files byte for byte the same as the Linux build's.
// The runs that both builds share are in run_test.cpp, which this binary
// runs too. Only standard output and the exit status are checked: under
// Wine, standard error carries Wine's own messages.
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#include "support.h"

namespace {

using Names = std::vector<std::string>;

class Windows : public RunsMecforge {};

std::string Line(const std::string &Text)
{
	return Console(Text + "\n");
}

// Runs Program with Args in the folder Dir.
RunResult RunIn(const std::string &Dir, const Names &Program, const Names &Args)
{
	return RunProgram(Program, Args, [&] {
		if (chdir(Dir.c_str()) != 0)
			_exit(126);
	});
}

// Runs the Windows build with Args on a terminal, where Wine gives it a
// console and draws that console with escape sequences; returns the exit
// status and what reached the terminal.
std::pair<int, std::string> RunOnConsole(const Names &Program, const Names &Args)
{
	RunResult R = RunOnTerminal(Program, Args);
	return {R.Status, R.Stdout};
}

const std::string LASER = Line("Weapon #0 : 4 3 1 Ammo:0 0 Medium Laser");

} // namespace

TEST_F(Windows, EitherSeparatorNamesAFolder)
{
	mkdir("sub", 0755);
	WriteFile("sub/In.hmp", Bytes(SampleDesign("Sub")));
	for (const char *Path : {"sub/In", "sub\\In"}) {
		RunResult R = RunMecforge({Path});
		EXPECT_EQ(R.Status, 0) << Path;
		EXPECT_EQ(R.Stdout, LASER) << Path;
		EXPECT_TRUE(SameBytes(ReadFile("Sub.mec"), SampleMec("Sub"))) << Path;
		remove("Sub.mec");
	}
}

// A model code that names a device would send the .mec to the device; one
// with a character that Windows refuses names no file. COM and LPT take the
// superscript digits 0xB9, 0xB2 and 0xB3 as devices too.
TEST_F(Windows, DeviceNamesAndRefusedCharactersAreRefused)
{
	for (const char *Code :
	     {"CON",  "con",      "Nul.x", "aux.mec", "PRN",     "com1",    "COM9",
	      "LPT1", "lpt9.a.b", "NUL ",  "CON  .x", "COM\xB9", "lpt\xB2", "Com\xB3.x",
	      "A<B",  "A>B",      "A\"B",  "A|B",     "A?B",     "A*B",     "A\x01-"}) {
		WriteFile("A.hmp", Bytes(SampleDesign(Code)));
		RunResult R = RunMecforge({"A"});
		EXPECT_EQ(R.Status, 3) << Code << "\n" << R.Stderr;
		EXPECT_EQ(R.Stdout, LASER + Line("Cannot write " + std::string(Code) + ".mec"));
		EXPECT_EQ(ListDir(), Names{"A.hmp"}) << Code;
	}
}

// Wine draws a cleared console as blank rows and then sends the cursor home
// (ESC [ H) before the first character printed; a run that does not clear
// prints at once.
TEST_F(Windows, ClearsTheConsoleBeforeTheReport)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	const struct {
		const char *Arg;
		int Status;
		char First;
		bool Cleared;
	} Cases[] = {
	        {"A", 0, 'W', true},        // "Weapon #0 ..."
	        {"Missing", 2, 'I', false}, // "Invalid Mech Name"
	};
	for (const auto &C : Cases) {
		auto [Status, Screen] = RunOnConsole(MecforgeCommand(), {C.Arg});
		EXPECT_EQ(Status, C.Status) << C.Arg;
		std::string Before = Screen.substr(0, Screen.find(C.First));
		EXPECT_EQ(Before.find("\033[H") != std::string::npos, C.Cleared)
		        << C.Arg << ": "
		        << ToHex(ByteVec(Before.begin(), Before.end())).substr(0, 300);
	}
	EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1")));
}

// Ctrl-C in the console while a temporary file exists removes it as the run
// ends; ctrl_c_check.exe, beside mecforge.exe, holds one open and sends
// itself the event. Without the event it waits, and its file stays.
TEST_F(Windows, CtrlCRemovesTheTemporaryFile)
{
	Names Check = MecforgeCommand();
	Check.back() = Check.back().substr(0, Check.back().rfind('/') + 1) + "ctrl_c_check.exe";
	auto [Status, Screen] = RunOnConsole(Check, {"interrupt"});
	EXPECT_NE(Status, 7) << "the check was not ended by Ctrl-C";
	EXPECT_NE(Status, 2) << "no temporary file";
	EXPECT_EQ(ListDir(), Names{});

	std::tie(Status, Screen) = RunOnConsole(Check, {});
	EXPECT_EQ(Status, 7);
	EXPECT_EQ(ListDir().size(), 1u);
}

namespace {

// Designs that both builds convert: their bytes by name.
std::vector<std::pair<std::string, ByteVec>> Designs()
{
	std::vector<std::pair<std::string, ByteVec>> All;
	ByteVec Warden = ReadFile(EXAMPLES_DIR "/Warden.hmp");
	All.push_back({"Warden", Warden});

	// Codes next to device names are plain names.
	for (const char *Code : {"COM0", "COM10", "LPT", "CONX", "NULL", "xCON", "C.ON", "AUX_"})
		All.push_back({std::string("near ") + Code, Bytes(SampleDesign(Code))});

	// Line ends and Ctrl-Z in the design, in names and in weapon names:
	// the files are binary, only the console lines change their line ends.
	HmpDesign D = ExampleDesign();
	D.Tonnage = 26; // 0x1A
	D.Armour[0] = 0x0A0D;
	D.Armour[1] = 0x1A0A;
	D.Name = "Cr\rLf\nEnd\x1A\xFF";
	D.Model = "Z-1A";
	D.Weapons[1].Name = "Two\nlines\r\n\x1A";
	D.Weapons[2].Ammo = 0x0A0D;
	SetSlots(D, 3, {0x0A, 0x0D, 0x1A, 0x0A0D});
	All.push_back({"control bytes", Bytes(D)});

	// More than 40 entries, codes with no weapon type, rear weapons, long
	// texts cut to 39 characters.
	D = ExampleDesign();
	D.Model = "LONG-" + std::string(34, 'c');
	D.Name = std::string(60, 'n');
	D.Weapons.push_back({30, 57, 1, 0, 0, "Thirty"});
	D.Weapons.push_back({2, 1000, 3, 7, 9, "No type"});
	D.Weapons.push_back({1, 53, 16, 0, 0, std::string(80, 'w')});
	SetSlots(D, 8, {0x10035, 0x10041, 0x101F0, 0x215, 0x1DF});
	All.push_back({"many weapons", Bytes(D)});

	// Cut short after the model code: every field past the end takes the
	// byte readers' end-of-file value.
	for (size_t Cut : std::vector<size_t>{40, 70, 150, 200, 300, 500, Warden.size() - 1})
		All.push_back({"Warden cut at " + std::to_string(Cut),
		               ByteVec(Warden.begin(), Warden.begin() + (long)Cut)});

	for (const std::string &Name : ListDir(CORPUS_DIR))
		if (Name.size() > 4 && Name.substr(Name.size() - 4) == ".hmp")
			All.push_back({Name, ReadFile(CORPUS_DIR "/" + Name)});
	return All;
}

} // namespace

TEST_F(Windows, WritesTheSameMecFilesAsTheLinuxBuild)
{
	for (const auto &[What, Data] : Designs()) {
		SCOPED_TRACE(What);
		for (const char *Side : {"linux", "windows"}) {
			mkdir(Side, 0755);
			WriteFile(std::string(Side) + "/In.hmp", Data);
		}
		RunResult L = RunIn("linux", {MECFORGE}, {"In"});
		RunResult W = RunIn("windows", MecforgeCommand(), {"In"});
		EXPECT_EQ(L.Status, 0);
		EXPECT_EQ(W.Status, L.Status) << W.Stderr;
		EXPECT_EQ(W.Stdout, Console(L.Stdout));
		Names Files = ListDir("linux");
		ASSERT_EQ(ListDir("windows"), Files);
		ASSERT_EQ(Files.size(), 2u);
		for (const std::string &File : Files)
			EXPECT_TRUE(
			        SameBytes(ReadFile("windows/" + File), ReadFile("linux/" + File)))
			        << File;
		ASSERT_EQ(system("rm -rf linux windows"), 0);
	}
}

// The players' guide's loops of cmd.exe over a folder, with mecforge.exe
// beside the designs, where cmd.exe looks first: every design converts, a
// name with a space included, and the batch file's loop names the one that
// does not. The loop for the prompt is typed in, as a player would: given
// as a word of the command line it would come to cmd.exe with its quotes
// escaped. (Wine has no PowerShell, so the guide's PowerShell lines are not
// run.)
TEST_F(Windows, CmdLoopsOfTheGuideConvertAFolder)
{
	Names Cmd = MecforgeCommand();
	WriteFile("mecforge.exe", ReadFile(Cmd.back()));
	Cmd.back() = "cmd";
	WriteFile("Warden.hmp", ReadFile(EXAMPLES_DIR "/Warden.hmp"));
	WriteFile("Two Words.hmp", Bytes(SampleDesign("B-1")));
	auto Text = [](const std::string &Lines) { return ByteVec(Lines.begin(), Lines.end()); };

	WriteFile("typed", Text("for %f in (*.hmp) do mecforge \"%~nf\"\r\n"));
	RunResult R = RunProgram(Cmd, {}, [] {
		if (freopen("typed", "rb", stdin) == nullptr)
			_exit(126);
	});
	EXPECT_EQ(R.Status, 0);
	EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1")));
	EXPECT_EQ(ListDir(), (Names{"B-1.mec", "Two Words.hmp", "WDN-5K.mec", "Warden.hmp",
	                            "mecforge.exe", "typed"}));

	remove("B-1.mec");
	remove("WDN-5K.mec");
	WriteFile("Bad.hmp", Bytes(SampleDesign("CON")));
	WriteFile("convert.bat", Text("@echo off\r\n"
	                              "for %%f in (*.hmp) do (\r\n"
	                              "  mecforge \"%%~nf\" >nul\r\n"
	                              "  if errorlevel 1 echo not converted: %%f\r\n"
	                              ")\r\n"));
	R = RunProgram(Cmd, {"/c", "convert.bat"});
	EXPECT_EQ(R.Stdout, "not converted: Bad.hmp\r\n");
	EXPECT_TRUE(FileExists("B-1.mec"));
	EXPECT_TRUE(FileExists("WDN-5K.mec"));
}

// On the console a control byte of a weapon name shows as '?': Wine draws
// the console with escape sequences of its own, and none from the design
// (ESC ] 52 ; would write the clipboard) reaches the terminal. Redirected,
// the report keeps the bytes (the comparisons with the Linux build).
TEST_F(Windows, ControlBytesOfTheDesignShowAsQuestionMarksOnTheConsole)
{
	HmpDesign D = SampleDesign("B-1");
	D.Weapons[0].Name = "Clip\033]52;c\a";
	WriteFile("A.hmp", Bytes(D));
	auto [Status, Screen] = RunOnConsole(MecforgeCommand(), {"A"});
	EXPECT_EQ(Status, 0);
	std::string Text;
	for (size_t k = 0; k < Screen.size(); k++) {
		if (Screen.compare(k, 2, "\033[") == 0) { // Wine's own: ESC [ ... letter
			k += 2;
			while (k < Screen.size() && !isalpha((unsigned char)Screen[k]))
				k++;
			continue;
		}
		Text += Screen[k];
	}
	EXPECT_NE(Text.find("Clip?]52;c?"), std::string::npos) << Text;
	EXPECT_EQ(Screen.find("\033]"), std::string::npos);
}
