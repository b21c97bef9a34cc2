/*
 * Gives the tests byte and hex helpers, sample records, stdout capture and ways to run the program
 * under test. MecforgeCommand picks the command for the build; RunProgram and RunOnTerminal fork,
 * run an optional Setup in the child, then hand over to Exec and gather output and exit status
 * into a RunResult. The fixtures move each test into its own temporary folder, and RunsMecforge
 * also skips the test when there is no command to run.
 */
#include "support.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <climits>

#include "mech/mech_record.h"

// Whitespace is dropped before pairing, so digits may be grouped freely. A last unpaired digit is
// ignored: "5A 4" becomes "5A4" and yields only 5A.
ByteVec FromHex(const std::string &Hex)
{
	ByteVec Out;
	std::string Digits;
	for (char C : Hex)
		if (!isspace((unsigned char)C))
			Digits += C;
	for (size_t k = 0; k + 1 < Digits.size(); k += 2)
		Out.push_back((uint8_t)std::stoi(Digits.substr(k, 2), nullptr, 16));
	return Out;
}

std::string ToHex(const ByteVec &Data)
{
	std::string Out;
	char Buf[4];
	for (size_t k = 0; k < Data.size(); k++) {
		snprintf(Buf, sizeof Buf, "%02X", Data[k]);
		Out += (k ? " " : "");
		Out += Buf;
	}
	return Out;
}

// The caller owns the stream and closes it, which also deletes the temporary file.
FILE *OpenBytes(const ByteVec &Data)
{
	FILE *F = tmpfile();
	if (F == nullptr)
		return nullptr;
	if (!Data.empty())
		fwrite(Data.data(), 1, Data.size(), F);
	// Without this the reader would start at the end of the bytes just written.
	rewind(F);
	return F;
}

std::string CaptureStdout(const std::function<void()> &Body)
{
	// Text buffered before the capture must reach the real stdout, not the capture file.
	fflush(stdout);
	FILE *Capture = tmpfile();
	int Saved = dup(STDOUT_FILENO);
	dup2(fileno(Capture), STDOUT_FILENO);
	Body();
	// What Body left in the stdio buffer has to go out while descriptor 1 still points to the
	// capture file.
	fflush(stdout);
	dup2(Saved, STDOUT_FILENO);
	close(Saved);

	std::string Text;
	rewind(Capture);
	for (int C; (C = getc(Capture)) != EOF;)
		Text += (char)C;
	fclose(Capture);
	return Text;
}

::testing::AssertionResult SameBytes(const ByteVec &Actual, const ByteVec &Expected)
{
	size_t Common = std::min(Actual.size(), Expected.size());
	size_t At = 0;
	while (At < Common && Actual[At] == Expected[At])
		At++;
	// Matching up to the shorter length is not enough; when one vector is a prefix of the other,
	// the difference is reported at the shorter size.
	if (At == Common && Actual.size() == Expected.size())
		return ::testing::AssertionSuccess();

	// Shows up to eight bytes before the difference and eight from it on: At 20 gives offsets 12
	// to 27. The clamps in Window keep a shorter vector's range inside its bounds, possibly empty.
	size_t From = At < 8 ? 0 : At - 8;
	auto Window = [&](const ByteVec &V) {
		ByteVec Part(V.begin() + (long)std::min(From, V.size()),
		             V.begin() + (long)std::min(At + 8, V.size()));
		return ToHex(Part);
	};
	return ::testing::AssertionFailure()
	       << "first difference at offset " << At << " (sizes " << Actual.size() << " and "
	       << Expected.size() << ")\n  actual   from " << From << ": " << Window(Actual)
	       << "\n  expected from " << From << ": " << Window(Expected);
}

void WriteFile(const std::string &Name, const ByteVec &Data)
{
	FILE *F = fopen(Name.c_str(), "wb");
	ASSERT_NE(F, nullptr) << Name;
	if (!Data.empty())
		fwrite(Data.data(), 1, Data.size(), F);
	fclose(F);
}

// A file that cannot be opened gives the same empty result as an empty file; use FileExists to
// tell them apart.
ByteVec ReadFile(const std::string &Name)
{
	ByteVec Data;
	FILE *F = fopen(Name.c_str(), "rb");
	if (F == nullptr)
		return Data;
	for (int C; (C = getc(F)) != EOF;)
		Data.push_back((uint8_t)C);
	fclose(F);
	return Data;
}

bool FileExists(const std::string &Name)
{
	struct stat Info;
	// lstat does not follow links, so a symbolic link counts as existing even when its target is
	// gone.
	return lstat(Name.c_str(), &Info) == 0;
}

static std::string Slurp(int fd)
{
	std::string Text;
	char Buf[65536];
	// The child wrote through a descriptor sharing this file offset, so it stands at the end of
	// the output until moved back.
	lseek(fd, 0, SEEK_SET);
	for (ssize_t Got; (Got = read(fd, Buf, sizeof Buf)) > 0;)
		Text.append(Buf, (size_t)Got);
	return Text;
}

#ifndef WINDOWS_BUILD_RUNS
// A copy of the program file From that any user may run or read, made once
// per test process under the name Name: a test that drops to an ordinary
// user must not depend on the build tree's folders being open to that user.
static const std::string &RunnableCopy(const std::string &From, const char *Name)
{
	static std::string Path;
	static std::string Folder;
	// Only the first call makes a copy; later calls return that path whatever arguments they pass.
	if (!Path.empty())
		return Path;
	std::string Pattern = ::testing::TempDir() + "mecforge-exe-XXXXXX";
	if (mkdtemp(Pattern.data()) == nullptr)
		return Path = From;
	Folder = Pattern;
	// mkdtemp creates the folder with mode 0700, which would shut other users out.
	chmod(Folder.c_str(), 0755);
	Path = Folder + "/" + Name;
	ByteVec Program = ReadFile(From);
	WriteFile(Path, Program);
	chmod(Path.c_str(), 0755);
	// The lambda needs no captures because Path and Folder are static. It is registered after both
	// are constructed, so it runs before they are destroyed.
	atexit([] {
		remove(Path.c_str());
		rmdir(Folder.c_str());
	});
	return Path;
}
#endif

// Exec of Program and Args, in the child; 127 when it cannot start.
[[noreturn]] static void Exec(const Words &Program, const Words &Args)
{
	std::vector<char *> Argv;
	for (const std::string &Word : Program)
		Argv.push_back(const_cast<char *>(Word.c_str()));
	for (const std::string &A : Args)
		Argv.push_back(const_cast<char *>(A.c_str()));
	Argv.push_back(nullptr);
	execvp(Argv[0], Argv.data());
	// _exit skips the atexit handlers inherited from the parent, which would otherwise delete the
	// shared runnable copy while the parent still needs it.
	_exit(127);
}

RunResult RunProgram(const Words &Program, const Words &Args, const std::function<void()> &Setup)
{
	FILE *Out = tmpfile();
	FILE *Err = tmpfile();
	// Empties the stdio buffers so the child does not inherit pending output that a flush in Setup
	// could write a second time.
	fflush(nullptr);
	pid_t Child = fork();
	if (Child == 0) {
		int Null = open("/dev/null", O_RDONLY);
		dup2(Null, STDIN_FILENO);
		dup2(fileno(Out), STDOUT_FILENO);
		dup2(fileno(Err), STDERR_FILENO);
		if (Setup)
			Setup();
		Exec(Program, Args);
	}
	int Raw = 0;
	// Waiting before reading cannot stall the child, since its output goes to files and not to a
	// pipe that could fill up.
	waitpid(Child, &Raw, 0);
	// A child killed by signal 9 gives exit code -1 and signal 9; one that exits with 2 gives 2
	// and signal 0.
	RunResult R{WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1, Slurp(fileno(Out)), Slurp(fileno(Err)),
	            WIFSIGNALED(Raw) ? WTERMSIG(Raw) : 0};
	fclose(Out);
	fclose(Err);
	return R;
}

RunResult RunOnTerminal(const Words &Program, const Words &Args, const std::function<void()> &Setup,
                        bool FirstReadOnly)
{
	int Master = -1;
	fflush(nullptr);
	pid_t Child = forkpty(&Master, nullptr, nullptr, nullptr);
	if (Child == 0) {
		if (Setup)
			Setup();
		Exec(Program, Args);
	}
	if (Child < 0)
		return {-1, "", "", 0};
	std::string Screen;
	char Buf[4096];
	// Ends when read returns 0 or fails, as it does on Linux once the child's side of the terminal
	// is closed. With FirstReadOnly, the terminal is closed after the first chunk, so the child
	// loses it while possibly still running.
	for (ssize_t Got; Master >= 0 && (Got = read(Master, Buf, sizeof Buf)) > 0;) {
		Screen.append(Buf, (size_t)Got);
		if (FirstReadOnly) {
			close(Master);
			Master = -1;
		}
	}
	int Raw = 0;
	waitpid(Child, &Raw, 0);
	if (Master >= 0)
		close(Master);
	// Both output streams of the child share the terminal, so Screen holds them mixed and the
	// error text stays empty.
	return {WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1, Screen, "",
	        WIFSIGNALED(Raw) ? WTERMSIG(Raw) : 0};
}

const Words &MecforgeCommand()
{
	static Words Command;
	// Built once and then reused; if the environment names no command, the list stays empty and
	// the next call looks again.
	if (Command.empty()) {
#ifdef WINDOWS_BUILD_RUNS
		const char *Lines = getenv("MECFORGE_WINDOWS");
		std::istringstream In(Lines ? Lines : "");
		// One word per line, so a word may contain spaces.
		for (std::string Word; std::getline(In, Word);)
			if (!Word.empty())
				Command.push_back(Word);
#elif defined(NODE_BUILD_RUNS)
		const char *Script = getenv("MECFORGE_NODE");
		if (Script != nullptr && *Script != '\0') {
			Command.push_back("node");
			Command.push_back(RunnableCopy(Script, "mecforge.js"));
		}
#else
		Command.push_back(RunnableCopy(MECFORGE, "mecforge"));
#endif
	}
	return Command;
}

RunResult RunMecforge(const Words &Args, const std::function<void()> &Setup)
{
	return RunProgram(MecforgeCommand(), Args, Setup);
}

// Puts a carriage return before each newline, even one that already has it: "a\n" becomes "a\r\n".
std::string WithCrLf(const std::string &Text)
{
	std::string Out;
	for (char C : Text) {
		if (C == '\n')
			Out += '\r';
		Out += C;
	}
	return Out;
}

std::string Console(const std::string &Text)
{
#ifdef WINDOWS_BUILD_RUNS
	return WithCrLf(Text);
#else
	return Text;
#endif
}

void InTempDir::SetUp()
{
	Mech = rMech{};
	char Cwd[PATH_MAX];
	ASSERT_NE(getcwd(Cwd, sizeof Cwd), nullptr);
	Home = Cwd;
	std::string Pattern = ::testing::TempDir() + "mecforge-XXXXXX";
	ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
	Dir = Pattern;
	ASSERT_EQ(chdir(Dir.c_str()), 0);
}

void InTempDir::TearDown()
{
	// The folder is left alone if the process cannot get out of it.
	if (chdir(Home.c_str()) != 0)
		return;
	if (!HasFailure()) {
		// Write permission is restored first because rm cannot empty a folder that a test made
		// read-only.
		std::string Command = "chmod -R u+w '" + Dir + "' && rm -rf '" + Dir + "'";
		if (system(Command.c_str()) != 0)
			ADD_FAILURE() << "cannot remove " << Dir;
	} else {
		printf("kept %s\n", Dir.c_str());
	}
}

HmpDesign SampleDesign(const std::string &Code)
{
	HmpDesign D;
	D.Tonnage = 50;
	D.Name = "Sample";
	D.Model = Code;
	D.Walk = 4;
	D.HS = 10;
	D.Weapons = {{1, 57, 4, 0, 0, "Medium Laser"}};
	SetSlots(D, 4, {1, 2, 3, 4}); // right arm with a hand
	return D;
}

ByteVec SampleMec(const std::string &Code)
{
	ByteVec Out = FromHex("00 00 5A 45 4C 30 2E 31 61 00 31 39 41"
	                      "53 61 6D 70 6C 65 00"); // "Sample"
	// Code goes in as bare characters; the 00 that opens Rest follows it directly.
	Out.insert(Out.end(), Code.begin(), Code.end());
	ByteVec Rest = FromHex("00"
	                       "00 32 04 00 0A 02 04" // left arm 2, right arm 4 from the hand
	                       "00 00 00 00 00 00 00 00 00 00 00"
	                       "03 10 0C 0C 08 08 0C 0C 7F"
	                       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 7F"
	                       "01 03 04 7F" // one weapon: type 3 at location 4
	                       "00 00 00 00" // locations 0 to 3
	                       "04 04 00 01 01 04 01 01 01 04 02 01 01 04 03 01 01" // the right arm
	                       "00 00 00 7F");
	Out.insert(Out.end(), Rest.begin(), Rest.end());
	return Out;
}

void RunsMecforge::SetUp()
{
	// Must come first even for a skipped test, because TearDown still runs and relies on Home and
	// Dir.
	InTempDir::SetUp();
	if (MecforgeCommand().empty())
		GTEST_SKIP() << "MECFORGE_WINDOWS or MECFORGE_NODE names no command";
}
