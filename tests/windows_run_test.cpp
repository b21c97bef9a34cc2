// The Windows build, run in a fresh folder through the command in the
// environment variable MECFORGE_WINDOWS (words separated by spaces, such as
// "wine build/windows/mecforge.exe"); cmake/windows-test.sh sets it. The
// cases of the Linux runs, console lines ending in CR LF, and .mec files
// byte for byte the same as the Linux build's. Only the program's standard
// output and exit status are checked: under Wine, standard error carries
// Wine's own messages.
#include <fcntl.h>
#include <pty.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support.h"

namespace {

using Names = std::vector<std::string>;

// The words of MECFORGE_WINDOWS; empty when it is not set.
Names WindowsCommand()
{
	Names Words;
	const char *Command = getenv("MECFORGE_WINDOWS");
	std::istringstream In(Command ? Command : "");
	for (std::string Word; In >> Word;)
		Words.push_back(Word);
	return Words;
}

class Windows : public InTempDir {
      protected:
	void SetUp() override
	{
		InTempDir::SetUp();
		Command = WindowsCommand();
		if (Command.empty())
			GTEST_SKIP() << "MECFORGE_WINDOWS names no command";
	}
	Names Command;
};

// Runs Program with Args in folder Dir, standard input empty and standard
// output and error each captured in a file.
RunResult RunIn(const std::string &Dir, Names Program, const Names &Args)
{
	FILE *Out = tmpfile();
	FILE *Err = tmpfile();
	fflush(nullptr);
	pid_t Child = fork();
	if (Child == 0) {
		int Null = open("/dev/null", O_RDONLY);
		dup2(Null, STDIN_FILENO);
		dup2(fileno(Out), STDOUT_FILENO);
		dup2(fileno(Err), STDERR_FILENO);
		if (chdir(Dir.c_str()) != 0)
			_exit(126);
		Program.insert(Program.end(), Args.begin(), Args.end());
		std::vector<char *> Argv;
		for (std::string &Word : Program)
			Argv.push_back(Word.data());
		Argv.push_back(nullptr);
		execvp(Argv[0], Argv.data());
		_exit(127);
	}
	int Raw = 0;
	waitpid(Child, &Raw, 0);
	RunResult R{WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1, "", ""};
	for (FILE *F : {Out, Err}) {
		std::string &Text = F == Out ? R.Stdout : R.Stderr;
		rewind(F);
		for (int C; (C = getc(F)) != EOF;)
			Text += (char)C;
		fclose(F);
	}
	return R;
}

// Text as a Windows text stream writes it: every line feed after a
// carriage return.
std::string Crlf(const std::string &Text)
{
	std::string Out;
	for (char C : Text) {
		if (C == '\n')
			Out += '\r';
		Out += C;
	}
	return Out;
}

std::string Line(const std::string &Text)
{
	return Crlf(Text + "\n");
}

// Runs the Windows build with Args on a terminal, where Wine gives it a
// console and draws that console with escape sequences; returns the exit
// status and what reached the terminal.
std::pair<int, std::string> RunOnConsole(Names Program, const Names &Args)
{
	int Master = -1;
	pid_t Child = forkpty(&Master, nullptr, nullptr, nullptr);
	if (Child == 0) {
		Program.insert(Program.end(), Args.begin(), Args.end());
		std::vector<char *> Argv;
		for (std::string &Word : Program)
			Argv.push_back(Word.data());
		Argv.push_back(nullptr);
		execvp(Argv[0], Argv.data());
		_exit(127);
	}
	if (Child < 0)
		return {-1, ""};
	std::string Screen;
	char Buf[4096];
	for (ssize_t Got; (Got = read(Master, Buf, sizeof Buf)) > 0;)
		Screen.append(Buf, (size_t)Got);
	int Raw = 0;
	waitpid(Child, &Raw, 0);
	close(Master);
	return {WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1, Screen};
}

const std::string LASER = Line("Weapon #0 : 4 3 1 Ammo:0 0 Medium Laser");

} // namespace

TEST_F(Windows, MessagesAndStatusesOfTheTwoFailures)
{
	WriteFile("Real.hmp", Bytes(SampleDesign("B-1")));
	mkdir("Dir.hmp", 0755);
	const struct {
		Names Args;
		int Status;
		const char *Stdout;
	} Cases[] = {
	        {{}, 1, "Usage: MechName\r\n"},
	        {{"Real", "Real"}, 1, "Usage: MechName\r\n"},
	        {{"Missing"}, 2, "Invalid Mech Name\r\n"},
	        {{"Real.hmp"}, 2, "Invalid Mech Name\r\n"}, // looks for Real.hmp.hmp
	        {{"Dir"}, 2, "Invalid Mech Name\r\n"},      // a folder is no design
	        {{""}, 2, "Invalid Mech Name\r\n"},
	        {{std::string(5000, 'y')}, 2, "Invalid Mech Name\r\n"},
	};
	for (const auto &C : Cases) {
		RunResult R = RunIn(".", Command, C.Args);
		std::string What = C.Args.empty() ? "no argument" : C.Args[0].substr(0, 20);
		EXPECT_EQ(R.Status, C.Status) << What << "\n" << R.Stderr;
		EXPECT_EQ(R.Stdout, C.Stdout) << What;
	}
	EXPECT_EQ(ListDir(), (Names{"Dir.hmp", "Real.hmp"}));
}

// The whole of standard output is compared, so a clear of the screen that
// leaked into the redirected output would show here.
TEST_F(Windows, ConvertsUnderTheModelCodeAndReplacesALongerFile)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	WriteFile("B-1.mec", ByteVec(1000, 0xEE));

	RunResult R = RunIn(".", Command, {"A"});
	EXPECT_EQ(R.Status, 0) << R.Stderr;
	EXPECT_EQ(R.Stdout, LASER);
	EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1")));
	EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec"}));
}

TEST_F(Windows, ArgumentIsUsedAsItStands)
{
	WriteFile("X.hmp.hmp", Bytes(SampleDesign("Double")));
	mkdir("sub", 0755);
	WriteFile("sub/In.hmp", Bytes(SampleDesign("Sub")));
	HmpDesign Empty = SampleDesign("None");
	Empty.Weapons.clear();
	WriteFile("E.hmp", Bytes(Empty));

	EXPECT_EQ(RunIn(".", Command, {"X.hmp"}).Status, 0);
	EXPECT_TRUE(SameBytes(ReadFile("Double.mec"), SampleMec("Double")));
	for (const char *Path : {"sub/In", "sub\\In"}) { // either separator on Windows
		EXPECT_EQ(RunIn(".", Command, {Path}).Status, 0) << Path;
		EXPECT_TRUE(SameBytes(ReadFile("Sub.mec"), SampleMec("Sub"))) << Path;
		remove("Sub.mec");
	}
	RunResult R = RunIn(".", Command, {"E"});
	EXPECT_EQ(R.Status, 0);
	EXPECT_EQ(R.Stdout, ""); // no weapon records, no lines
	EXPECT_EQ(ReadFile("None.mec").size(), 74 + 6 + 4 + 16u);
}

TEST_F(Windows, RefusedModelCodesEndWithStatus3AndCreateNothing)
{
	for (const char *Code : {"../up", "a\\b", "c:d", "/tmp/x", "CON", "con", "Nul.x", "aux.mec",
	                         "PRN", "com1", "COM9", "LPT1", "lpt9.a.b", "NUL ", "CON  .x"}) {
		WriteFile("A.hmp", Bytes(SampleDesign(Code)));
		RunResult R = RunIn(".", Command, {"A"});
		EXPECT_EQ(R.Status, 3) << Code << "\n" << R.Stderr;
		EXPECT_EQ(R.Stdout, LASER + Line("Cannot write " + std::string(Code) + ".mec"));
		EXPECT_EQ(ListDir(), Names{"A.hmp"}) << Code;
	}
	EXPECT_FALSE(FileExists("../up.mec"));
}

TEST_F(Windows, FailedWritesLeaveTheOldFileAndNoPartialOne)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	ByteVec Old(60, 0x55);
	WriteFile("B-1.mec", Old);
	chmod("B-1.mec", 0444); // Wine shows it as a read-only file

	RunResult R = RunIn(".", Command, {"A"});
	EXPECT_EQ(R.Status, 3) << R.Stderr;
	EXPECT_EQ(R.Stdout, LASER + Line("Cannot write B-1.mec"));
	EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), Old));
	EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec"}));

	chmod("B-1.mec", 0644);
	remove("B-1.mec");
	mkdir("B-1.mec", 0755);
	R = RunIn(".", Command, {"A"});
	EXPECT_EQ(R.Status, 3);
	EXPECT_EQ(R.Stdout, LASER + Line("Cannot write B-1.mec"));
	EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec"}));
	EXPECT_EQ(ListDir("B-1.mec"), Names{});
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
		auto [Status, Screen] = RunOnConsole(Command, {C.Arg});
		EXPECT_EQ(Status, C.Status) << C.Arg;
		std::string Before = Screen.substr(0, Screen.find(C.First));
		EXPECT_EQ(Before.find("\033[H") != std::string::npos, C.Cleared)
		        << C.Arg << ": "
		        << ToHex(ByteVec(Before.begin(), Before.end())).substr(0, 300);
	}
	EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1")));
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
		RunResult W = RunIn("windows", Command, {"In"});
		EXPECT_EQ(L.Status, 0);
		EXPECT_EQ(W.Status, L.Status) << W.Stderr;
		EXPECT_EQ(W.Stdout, Crlf(L.Stdout));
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
