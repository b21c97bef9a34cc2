// The built executable, run in a fresh folder. The same runs drive the
// Windows build under Wine (built with WINDOWS_BUILD_RUNS), with the
// console lines' CR LF; runs that need a Linux terminal, an ordinary user,
// a file size limit or a mount stay with the Linux build. They drive the
// WebAssembly command under Node too (built with NODE_BUILD_RUNS).
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support.h"

namespace {

using Names = std::vector<std::string>;

class Run : public RunsMecforge {};

#ifdef WINDOWS_BUILD_RUNS
const bool LINUX = false; // Wine writes its own messages to standard error
#else
const bool LINUX = true;
#endif

#ifdef NODE_BUILD_RUNS
// Node opens /dev/null in place of a closed standard output before the
// program starts, so the report of such a run is written in full.
const bool CLOSED_STDOUT_SEEN = false;
#else
const bool CLOSED_STDOUT_SEEN = true;
#endif

const std::string LASER = "Weapon #0 : 4 3 1 Ammo:0 0 Medium Laser\n";

// What mecforge itself wrote to standard error.
std::string OwnStderr(const RunResult &R)
{
	return LINUX ? R.Stderr : "";
}

// Runs the child as an ordinary user, for whom permissions hold; Wine's
// prefix belongs to the user who made it, so under Wine this does nothing.
void AsNobody()
{
	if (LINUX && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
		_exit(126);
}

} // namespace

TEST_F(Run, MessagesAndStatusesOfTheTwoFailures)
{
	WriteFile("Real.hmp", Bytes(SampleDesign("B-1")));
	WriteFile("Y.hmp", Bytes(SampleDesign("B-1")));
	mkdir("Dir.hmp", 0755);
	const struct {
		Names Args;
		int Status;
		const char *Stdout;
	} Cases[] = {
	        {{}, 1, "Usage: MechName\n"},
	        {{"Real", "Real"}, 1, "Usage: MechName\n"},
	        {{"Missing"}, 2, "Invalid Mech Name\n"},
	        {{"Real.hmp"}, 2, "Invalid Mech Name\n"}, // looks for Real.hmp.hmp
	        {{"Dir"}, 2, "Invalid Mech Name\n"},      // a directory is no design
	        {{""}, 2, "Invalid Mech Name\n"},
	        {{std::string(5000, 'y')}, 2, "Invalid Mech Name\n"},
	        // devices on Windows, in any folder: no design, and not waited for
	        {{"NUL"}, 2, "Invalid Mech Name\n"},
	        {{"com1"}, 2, "Invalid Mech Name\n"},
	        {{"sub/Aux"}, 2, "Invalid Mech Name\n"},
	};
	for (const auto &C : Cases) {
		RunResult R = RunMecforge(C.Args, [] { alarm(60); });
		std::string What = C.Args.empty() ? "no argument" : C.Args[0].substr(0, 20);
		EXPECT_EQ(R.Status, C.Status) << What;
		EXPECT_EQ(R.Stdout, Console(C.Stdout)) << What;
		EXPECT_EQ(OwnStderr(R), "") << What;
	}
	EXPECT_EQ(ListDir(), (Names{"Dir.hmp", "Real.hmp", "Y.hmp"}));
}

TEST_F(Run, ConvertsUnderTheModelCodeFromTheFile)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	WriteFile("B-1.mec", ByteVec(1000, 0xEE)); // replaced, not overwritten in part

	RunResult R = RunMecforge({"A"});
	EXPECT_EQ(R.Status, 0);
	EXPECT_EQ(R.Stdout, Console(LASER)); // no clear sequence
	EXPECT_EQ(OwnStderr(R), "");
	EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1")));
	EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec"}));
}

TEST_F(Run, ArgumentIsUsedAsItStands)
{
	WriteFile("X.hmp.hmp", Bytes(SampleDesign("Double")));
	mkdir("sub", 0755);
	WriteFile("sub/In.hmp", Bytes(SampleDesign("Sub")));
	HmpDesign Empty = SampleDesign("None");
	Empty.Weapons.clear();
	WriteFile(std::string(200, 'L') + ".hmp", Bytes(Empty));

	EXPECT_EQ(RunMecforge({"X.hmp"}).Status, 0);
	EXPECT_TRUE(SameBytes(ReadFile("Double.mec"), SampleMec("Double")));
	EXPECT_EQ(RunMecforge({"sub/In"}).Status, 0); // the .mec goes into the current folder
	EXPECT_TRUE(FileExists("Sub.mec"));
	RunResult R = RunMecforge({std::string(200, 'L')});
	EXPECT_EQ(R.Status, 0);
	EXPECT_EQ(R.Stdout, ""); // no weapon records, no lines
	EXPECT_EQ(ReadFile("None.mec").size(), 74 + 6 + 4 + 16u);
}

#ifndef WINDOWS_BUILD_RUNS
TEST_F(Run, ClearsTheScreenOnlyOnATerminal)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	for (const char *Term : {"xterm", "dumb", ""}) {
		RunResult R = RunOnTerminal(MecforgeCommand(), {"A"}, [&] {
			if (*Term)
				setenv("TERM", Term, 1);
			else
				unsetenv("TERM");
		});
		std::string Line = "Weapon #0 : 4 3 1 Ammo:0 0 Medium Laser\r\n";
		EXPECT_EQ(R.Stdout, strcmp(Term, "xterm") == 0 ? "\033[H\033[2J" + Line : Line)
		        << Term;
		EXPECT_EQ(R.Status, 0);
	}
}
#endif

TEST_F(Run, RefusedModelCodeEndsWithStatus3AndCreatesNothing)
{
	for (const char *Code : {"../up", "a\\b", "c:d", "/tmp/x"}) {
		WriteFile("A.hmp", Bytes(SampleDesign(Code)));
		RunResult R = RunMecforge({"A"});
		EXPECT_EQ(R.Status, 3) << Code;
		EXPECT_EQ(R.Stdout, Console(LASER + "Cannot write " + Code + ".mec\n"));
		EXPECT_EQ(ListDir(), Names{"A.hmp"});
	}
	EXPECT_FALSE(FileExists("../up.mec"));
}

#ifndef WINDOWS_BUILD_RUNS
// Names of Windows devices are refused only by the Windows build; here they
// are files like any other.
TEST_F(Run, WindowsDeviceNamesAreOrdinaryFiles)
{
	for (const char *Code : {"CON", "nul", "Aux.x", "COM1", "lpt9"}) {
		WriteFile("A.hmp", Bytes(SampleDesign(Code)));
		RunResult R = RunMecforge({"A"});
		EXPECT_EQ(R.Status, 0) << Code;
		EXPECT_TRUE(SameBytes(ReadFile(std::string(Code) + ".mec"), SampleMec(Code)))
		        << Code;
		remove((std::string(Code) + ".mec").c_str());
	}
}
#endif

TEST_F(Run, FailedWritesLeaveTheOldFileAndNoPartialOne)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	ByteVec Old(60, 0x55);
	const struct {
		const char *What;
		std::function<void()> Prepare, Setup;
	} Cases[] = {
#ifndef WINDOWS_BUILD_RUNS
	        {"file size limit", [] {},
	         [] {
		         rlimit Limit{80, 80}; // room for the report, not the .mec
		         setrlimit(RLIMIT_FSIZE, &Limit);
	         }},
	        {"folder not writable", [&] { chmod(Dir.c_str(), 0555); }, AsNobody},
#endif
	        {"read-only file",
	         [&] {
		         chmod(Dir.c_str(), 0777);
		         chmod("B-1.mec", 0444);
	         },
	         AsNobody},
	};
	for (const auto &C : Cases) {
		chmod(Dir.c_str(), 0755);
		WriteFile("B-1.mec", Old);
		C.Prepare();
		RunResult R = RunMecforge({"A"}, C.Setup);
		chmod(Dir.c_str(), 0755);
		EXPECT_EQ(R.Status, 3) << C.What;
		EXPECT_EQ(R.Stdout, Console(LASER + "Cannot write B-1.mec\n")) << C.What;
		EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), Old)) << C.What;
		EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec"})) << C.What;
		chmod("B-1.mec", 0644);
	}

	remove("B-1.mec");
	mkdir("B-1.mec", 0755);
	RunResult R = RunMecforge({"A"});
	EXPECT_EQ(R.Status, 3);
	EXPECT_EQ(R.Stdout, Console(LASER + "Cannot write B-1.mec\n"));
	EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec"}));
	EXPECT_EQ(ListDir("B-1.mec"), Names{});
}

// Standard output that refuses the report: the .mec is still written in
// full, and the run ends with status 4 and nothing on standard error. A
// refused model code keeps its status 3.
TEST_F(Run, ReportThatCannotBeWrittenEndsWithStatus4)
{
	HmpDesign Big = SampleDesign("Big");
	Big.Weapons.assign(5000, Big.Weapons[0]); // far more than a pipe holds
	WriteFile("Big.hmp", Bytes(Big));
	ASSERT_EQ(RunMecforge({"Big"}).Status, 0);
	const ByteVec BigMec = ReadFile("Big.mec");
	ASSERT_EQ(BigMec.size(), 74 + 6 + 3 + 80 + 16u); // 40 weapon entries
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	WriteFile("Bad.hmp", Bytes(SampleDesign("a/b")));

	auto ToFullDevice = [] { dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); };
	// A reader that takes one line and closes the pipe.
	auto ToOneLineReader = [] {
		int Fds[2];
		if (pipe(Fds) != 0)
			_exit(126);
		if (fork() == 0) {
			close(Fds[1]);
			char C;
			while (read(Fds[0], &C, 1) == 1 && C != '\n')
				;
			_exit(0);
		}
		close(Fds[0]);
		dup2(Fds[1], STDOUT_FILENO);
		close(Fds[1]);
	};
	const struct {
		const char *What, *Design, *Mec;
		std::function<void()> Setup;
		int Status;
	} Cases[] = {
	        {"full device", "A", "B-1.mec", ToFullDevice, 4},
	        {"closed", "A", "B-1.mec", [] { close(STDOUT_FILENO); }, 4},
	        {"reader stops after one line", "Big", "Big.mec", ToOneLineReader, 4},
	        {"refused model code, full device", "Bad", nullptr, ToFullDevice, 3},
	};
	for (const auto &C : Cases) {
		remove("B-1.mec");
		remove("Big.mec");
		RunResult R = RunMecforge({C.Design}, C.Setup);
		if (!CLOSED_STDOUT_SEEN && C.What == std::string("closed")) {
			EXPECT_EQ(R.Status, 0);
			continue;
		}
		EXPECT_EQ(R.Status, C.Status) << C.What;
		EXPECT_EQ(OwnStderr(R), "") << C.What;
		if (C.Mec) {
			const ByteVec &Want =
			        C.Design == std::string("A") ? SampleMec("B-1") : BigMec;
			EXPECT_TRUE(SameBytes(ReadFile(C.Mec), Want)) << C.What;
		}
		EXPECT_EQ(ListDir().size(), C.Mec ? 4u : 3u) << C.What;
	}
}

#ifndef WINDOWS_BUILD_RUNS
// A model code that is not UTF-8 names the Linux build's file by its bytes.
// The Node command's file system takes UTF-8 names only, so there the code
// is read as Windows-1252, the name that the Windows build gives it; a code
// in UTF-8 keeps its bytes. The name always ends in .mec.
TEST_F(Run, ModelCodeThatIsNotUtf8)
{
#ifdef NODE_BUILD_RUNS
	const bool BY_1252 = true;
#else
	const bool BY_1252 = false;
#endif
	const std::string Euros(39, '\x80');
	std::string EurosIn1252;
	for (int k = 0; k < 39; k++)
		EurosIn1252 += "\xE2\x82\xAC";
	const struct {
		std::string Code, In1252;
	} Cases[] = {
	        {"CT-\xA2", "CT-\xC2\xA2"},       // a byte that UTF-8 cannot start with
	        {"\x81\x9F", "\xC2\x81\xC5\xB8"}, // one that Windows-1252 leaves open
	        {"K\xC3\xA4"
	         "fer",
	         "K\xC3\xA4"
	         "fer"},              // UTF-8 already
	        {Euros, EurosIn1252}, // the longest code, three bytes a byte
	};
	for (const auto &C : Cases) {
		WriteFile("A.hmp", Bytes(SampleDesign(C.Code)));
		RunResult R = RunMecforge({"A"});
		std::string Name = (BY_1252 ? C.In1252 : C.Code) + ".mec";
		EXPECT_EQ(R.Status, 0) << C.In1252;
		EXPECT_EQ(R.Stdout, LASER) << C.In1252;
		EXPECT_TRUE(SameBytes(ReadFile(Name), SampleMec(C.Code))) << C.In1252;
		EXPECT_EQ(ListDir(), (Names{"A.hmp", Name})) << C.In1252;
		remove(Name.c_str());
	}
}
#endif

TEST_F(Run, EmptyModelCodeWritesDotMec)
{
	WriteFile("A.hmp", Bytes(SampleDesign("")));
	RunResult R = RunMecforge({"A"});
	EXPECT_EQ(R.Status, 0);
	EXPECT_EQ(R.Stdout, Console(LASER));
	EXPECT_EQ(ListDir(), (Names{".mec", "A.hmp"}));
	EXPECT_TRUE(SameBytes(ReadFile(".mec"), SampleMec("")));
}

#ifndef WINDOWS_BUILD_RUNS
TEST_F(Run, UnreadableDesignIsNoDesign)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	chmod(Dir.c_str(), 0777); // the folder itself is open to the child
	const struct {
		mode_t Mode;
		int Status;
		const char *Stdout;
	} Cases[] = {
	        {0644, 0, LASER.c_str()}, // the same child can read it
	        {0000, 2, "Invalid Mech Name\n"},
	};
	for (const auto &C : Cases) {
		remove("B-1.mec");
		chmod("A.hmp", C.Mode);
		RunResult R = RunMecforge({"A"}, AsNobody);
		EXPECT_EQ(R.Status, C.Status) << C.Mode;
		EXPECT_EQ(R.Stdout, C.Stdout) << C.Mode;
		EXPECT_EQ(R.Stderr, "") << C.Mode;
		EXPECT_EQ(FileExists("B-1.mec"), C.Status == 0) << C.Mode;
	}
	chmod(Dir.c_str(), 0755);
}

// A 64 KiB file system in the test's folder, filled up before the run;
// unmounted when the test ends.
struct FullDevice {
	bool Mounted = false;
	FullDevice()
	{
		mkdir("full", 0755);
		Mounted = geteuid() == 0 && mount("tmpfs", "full", "tmpfs", 0, "size=64k") == 0;
	}
	~FullDevice()
	{
		if (Mounted)
			umount2("full", MNT_DETACH);
	}
	// Writes full/filler until the device refuses another byte.
	static void Fill()
	{
		int fd = open("full/filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
		ASSERT_GE(fd, 0);
		char Block[4096] = {};
		while (write(fd, Block, sizeof Block) > 0)
			;
		while (write(fd, Block, 1) > 0)
			;
		close(fd);
	}
};

TEST_F(Run, FullDeviceLeavesTheOldFileAndNoPartialOne)
{
	FullDevice Device;
	if (!Device.Mounted)
		GTEST_SKIP() << "mounting a small tmpfs needs root";
	const ByteVec Old(60, 0x55);
	for (bool HasOld : {true, false}) {
		remove("full/filler");
		remove("full/B-1.mec");
		WriteFile("full/A.hmp", Bytes(SampleDesign("B-1")));
		if (HasOld)
			WriteFile("full/B-1.mec", Old);
		FullDevice::Fill();

		RunResult R = RunMecforge({"A"}, [] {
			if (chdir("full") != 0)
				_exit(126);
		});
		EXPECT_EQ(R.Status, 3) << HasOld;
		EXPECT_EQ(R.Stdout, LASER + "Cannot write B-1.mec\n") << HasOld;
		EXPECT_EQ(R.Stderr, "") << HasOld;
		if (HasOld) {
			EXPECT_TRUE(SameBytes(ReadFile("full/B-1.mec"), Old));
			EXPECT_EQ(ListDir("full"), (Names{"A.hmp", "B-1.mec", "filler"}));
		} else {
			EXPECT_EQ(ListDir("full"), (Names{"A.hmp", "filler"}));
		}
	}
}
#endif

#ifndef WINDOWS_BUILD_RUNS
namespace {

#ifndef NODE_BUILD_RUNS
// In the child: the shim (see interrupt_shim.cpp) preloaded into the run.
void Preload()
{
	// LD_PRELOAD splits at spaces; the library path does not, and a bare
	// name is looked for there.
	setenv("LD_LIBRARY_PATH", INTERRUPT_SHIM_DIR, 1);
	setenv("LD_PRELOAD", INTERRUPT_SHIM_NAME, 1);
	// A sanitizer build wants its runtime first among the libraries.
	const char *Asan = getenv("ASAN_OPTIONS");
	std::string Options = std::string(Asan ? Asan : "") + ":verify_asan_link_order=0";
	setenv("ASAN_OPTIONS", Options.c_str(), 1);
}

// In the child: the shim raises Signal at the moment At of the write. A
// SIGQUIT makes no core file in the test's folder.
void Interrupt(const char *At, int Signal)
{
	Preload();
	setenv("INTERRUPT_AT", At, 1);
	setenv("INTERRUPT_SIGNAL", std::to_string(Signal).c_str(), 1);
	rlimit NoCore{0, 0};
	setrlimit(RLIMIT_CORE, &NoCore);
}

// In the child: the shim makes Call fail with Error.
void FailCall(const char *Call, int Error)
{
	Preload();
	setenv("FAIL_CALL", Call, 1);
	setenv("FAIL_ERRNO", std::to_string(Error).c_str(), 1);
}
#endif

mode_t ModeOf(const char *Name)
{
	struct stat Info;
	return stat(Name, &Info) == 0 ? Info.st_mode & 07777 : 07777;
}

} // namespace

#ifndef NODE_BUILD_RUNS
// An interruption while the .mec is written ends the run by that signal,
// and leaves the old file as it was, or no file, and no temporary file.
// (Under Node the shim would stop Node's own calls, not the program's.)
TEST_F(Run, InterruptedWriteLeavesTheOldFileAndNoTemporaryOne)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	const ByteVec Old(60, 0x55);
	for (bool HasOld : {true, false})
		for (int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
			for (const char *At : {"fdopen", "fflush", "rename"}) {
				std::string What = std::string(strsignal(Signal)) + " at " + At +
				                   (HasOld ? ", old file" : ", no old file");
				remove("B-1.mec");
				if (HasOld)
					WriteFile("B-1.mec", Old);
				RunResult R = RunMecforge({"A"}, [&] { Interrupt(At, Signal); });
				EXPECT_EQ(R.Signal, Signal) << What;
				EXPECT_EQ(R.Stderr, "") << What;
				const Names Left =
				        HasOld ? Names{"A.hmp", "B-1.mec"} : Names{"A.hmp"};
				EXPECT_EQ(ListDir(), Left) << What;
				if (HasOld) {
					EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), Old)) << What;
				}
			}

	// Ignored when the run starts (as under nohup), it stays ignored.
	RunResult R = RunMecforge({"A"}, [] {
		signal(SIGHUP, SIG_IGN);
		Interrupt("rename", SIGHUP);
	});
	EXPECT_EQ(R.Status, 0);
	EXPECT_EQ(R.Stdout, LASER);
	EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1")));
	EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec"}));
}
#endif

// A replaced file of the user's own keeps its permission bits, whatever the
// umask; a new file, and one in the place of another user's file, has 0666
// less the umask, never the bits that the other user chose.
TEST_F(Run, ReplacedFileKeepsItsPermissionBitsWhenItIsTheUsers)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	const struct {
		mode_t Old; // 0: no old file
		uid_t Owner;
		mode_t Umask, Want;
	} Cases[] = {
	        {0, 0, 022, 0644},        {0, 0, 077, 0600},    {0600, 0, 022, 0600},
	        {0640, 0, 0, 0640},       {0755, 0, 077, 0755}, {0666, 65534, 077, 0600},
	        {0600, 65534, 022, 0644},
	};
	for (const auto &C : Cases) {
		if (C.Owner != 0 && geteuid() != 0)
			continue; // another user's file needs root to make
		remove("B-1.mec");
		if (C.Old) {
			WriteFile("B-1.mec", ByteVec(60, 0x55));
			chmod("B-1.mec", C.Old);
			ASSERT_EQ(chown("B-1.mec", C.Owner, C.Owner == 0 ? 0 : 65534), 0);
		}
		RunResult R = RunMecforge({"A"}, [&] { umask(C.Umask); });
		std::ostringstream What;
		What << std::oct << C.Old << " of user " << std::dec << C.Owner << ", umask "
		     << std::oct << C.Umask;
		EXPECT_EQ(R.Status, 0) << What.str();
		EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1"))) << What.str();
		EXPECT_EQ(ModeOf("B-1.mec"), C.Want) << What.str();
	}
}

// Root may write any file: a read-only .mec is replaced, and stays read-only.
TEST_F(Run, AsRootAReadOnlyFileIsReplaced)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root";
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	WriteFile("B-1.mec", ByteVec(60, 0x55));
	chmod("B-1.mec", 0444);
	EXPECT_EQ(RunMecforge({"A"}).Status, 0);
	EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1")));
	EXPECT_EQ(ModeOf("B-1.mec"), 0444u);
}

// A symbolic link in the place of the .mec is replaced by the new file; its
// target is never written, and a dangling link is replaced alike.
TEST_F(Run, SymbolicLinkIsReplacedAndItsTargetNotWritten)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	const ByteVec Old(60, 0x55);
	for (const char *Target : {"target", "missing"}) {
		remove("B-1.mec");
		WriteFile("target", Old);
		ASSERT_EQ(symlink(Target, "B-1.mec"), 0);
		RunResult R = RunMecforge({"A"});
		EXPECT_EQ(R.Status, 0) << Target;
		struct stat Info;
		ASSERT_EQ(lstat("B-1.mec", &Info), 0);
		EXPECT_TRUE(S_ISREG(Info.st_mode)) << Target;
		EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1"))) << Target;
		EXPECT_TRUE(SameBytes(ReadFile("target"), Old)) << Target;
		EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec", "target"})) << Target;
	}
}

namespace {

// The longest record: 39-character name and model code, 40 weapon entries
// and 12 items (shoulders, slot code 1) in each of the 8 locations; and its
// .mec, written out from the layout.
HmpDesign LongestDesign()
{
	HmpDesign D = SampleDesign(std::string(39, 'C'));
	D.Name = std::string(39, 'N');
	D.Weapons = {{40, 57, 4, 0, 0, std::string(39, 'W')}};
	for (int Position = 1; Position <= 8; Position++)
		SetSlots(D, Position, std::vector<int32_t>(12, 1));
	return D;
}

ByteVec LongestMec()
{
	ByteVec Out = FromHex("00 00 5A 45 4C 30 2E 31 61 00 31 39 41");
	Out.insert(Out.end(), 39, 'N');
	Out.push_back(0);
	Out.insert(Out.end(), 39, 'C');
	ByteVec Fixed = FromHex("00"
	                        "00 32 04 00 0A 02 02" // no arm actuators past the shoulder
	                        "00 00 00 00 00 00 00 00 00 00 00"
	                        "03 10 0C 0C 08 08 0C 0C 7F"
	                        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 7F"
	                        "28"); // 40 weapon entries
	Out.insert(Out.end(), Fixed.begin(), Fixed.end());
	for (int k = 0; k < 40; k++)
		Out.insert(Out.end(), {0x03, 0x04}); // type 3 at location 4
	Out.push_back(0x7F);
	for (int Loc = 0; Loc < 8; Loc++) {
		Out.push_back(12);
		for (int k = 0; k < 12; k++)
			Out.insert(Out.end(), {0x04, 0x00, 0x01, 0x01}); // a shoulder
	}
	Out.push_back(0x7F);
	return Out;
}

} // namespace

// In a folder where no new file may be created, an existing file of the
// user's own that may be written is written in place and cut to the
// record's length, the longest record too. A symbolic link there, a file
// with a second link or another user's file is refused, and no file is
// written.
TEST_F(Run, WritesInPlaceWhereNoTemporaryFileCanBeCreated)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root, to be another user";
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	WriteFile("L.hmp", Bytes(LongestDesign()));
	const std::string LongName = std::string(39, 'C') + ".mec";
	const ByteVec Old(60, 0x55);
	const struct {
		const char *What, *Design;
		std::string Mec;
		size_t OldSize;
		std::function<void()> Prepare;
		ByteVec Want; // empty: refused, the old file stays
	} Cases[] = {
	        {"longer file", "A", "B-1.mec", 1000, [] {}, SampleMec("B-1")},
	        {"shorter file", "A", "B-1.mec", 10, [] {}, SampleMec("B-1")},
	        {"longest record", "L", LongName, 1000, [] {}, LongestMec()},
	        {"second link", "A", "B-1.mec", 60, [] { link("B-1.mec", "other"); }, {}},
	        {"another user's", "A", "B-1.mec", 60, [] { chown("B-1.mec", 0, 0); }, {}},
	        {"symbolic link",
	         "A",
	         "B-1.mec",
	         60,
	         [] {
		         rename("B-1.mec", "other");
		         symlink("other", "B-1.mec");
	         },
	         {}},
	};
	for (const auto &C : Cases) {
		const ByteVec Before(C.OldSize, 0x55);
		WriteFile(C.Mec, Before);
		chmod(C.Mec.c_str(), 0666);
		ASSERT_EQ(chown(C.Mec.c_str(), 65534, 65534), 0);
		C.Prepare();
		chmod(Dir.c_str(), 0555);
		RunResult R = RunMecforge({C.Design}, AsNobody);
		chmod(Dir.c_str(), 0755);
		std::string Report =
		        C.Design == std::string("L")
		                ? "Weapon #0 : 4 3 40 Ammo:0 0 " + std::string(39, 'W') + "\n"
		                : LASER;
		if (C.Want.empty()) {
			EXPECT_EQ(R.Status, 3) << C.What;
			EXPECT_EQ(R.Stdout, Report + "Cannot write " + C.Mec + "\n") << C.What;
			EXPECT_TRUE(SameBytes(ReadFile(C.Mec), Before)) << C.What;
		} else {
			EXPECT_EQ(R.Status, 0) << C.What;
			EXPECT_EQ(R.Stdout, Report) << C.What;
			EXPECT_TRUE(SameBytes(ReadFile(C.Mec), C.Want)) << C.What;
			EXPECT_EQ(ModeOf(C.Mec.c_str()), 0666u) << C.What;
		}
		Names Left{"A.hmp", "L.hmp", C.Mec};
		if (FileExists("other"))
			Left.push_back("other");
		std::sort(Left.begin(), Left.end());
		EXPECT_EQ(ListDir(), Left) << C.What;
		remove(C.Mec.c_str());
		remove("other");
	}
}

// Temporary names cannot be foreseen: another user who makes every name
// that a run might take (by its process number, or by counting) forces no
// write in place into her own file, which stands in the place of the .mec
// in a folder that both may write; the run replaces it.
TEST_F(Run, TemporaryNamesCannotBeTakenBeforehand)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root, to be another user";
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	chmod(Dir.c_str(), 0777);
	for (int Attempt = 0; Attempt < 3; Attempt++) {
		WriteFile("B-1.mec", ByteVec(60, 0x55)); // hers, and open to all
		chmod("B-1.mec", 0666);
		struct stat Hers;
		ASSERT_EQ(stat("B-1.mec", &Hers), 0);
		RunResult R = RunMecforge({"A"}, [] {
			for (int n = 0; n < 100; n++)
				for (const std::string &Name :
				     {"B-1.mec." + std::to_string(n) + ".tmp",
				      "B-1.mec." + std::to_string(getpid()) + "-" +
				              std::to_string(n) + ".tmp"})
					close(open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL,
					           0644));
			AsNobody();
		});
		struct stat Now;
		ASSERT_EQ(stat("B-1.mec", &Now), 0);
		EXPECT_EQ(R.Status, 0);
		EXPECT_NE(Now.st_ino, Hers.st_ino) << "her file was written in place";
		EXPECT_EQ(Now.st_uid, 65534u);
		EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1")));
		EXPECT_EQ(ListDir().size(), 2 + 200u);
		for (const std::string &Name : ListDir())
			if (Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".tmp") == 0)
				remove(Name.c_str());
	}
	chmod(Dir.c_str(), 0755);
}

// In a folder of another user, who swaps the name of the .mec between a
// file of hers and a symbolic link to the user's private file outside it,
// while the user converts again and again: the private file is never
// written. No new file may be made there, so each run tries the write in
// place.
TEST_F(Run, SwappedLinkNeverLetsTheWriteInPlaceThrough)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root, to be another user";
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	chmod(Dir.c_str(), 0755);
	const ByteVec Private(60, 0x55);
	WriteFile("private.mec", Private);
	chmod("private.mec", 0600);
	ASSERT_EQ(chown("private.mec", 65534, 65534), 0);
	mkdir("shared", 0755);
	pid_t Swapper = fork();
	if (Swapper == 0) {
		for (;;) {
			symlink("../private.mec", "shared/link");
			rename("shared/link", "shared/B-1.mec");
			int fd = open("shared/file", O_WRONLY | O_CREAT | O_TRUNC, 0666);
			fchmod(fd, 0666);
			close(fd);
			rename("shared/file", "shared/B-1.mec");
		}
	}
	ASSERT_GT(Swapper, 0);
	int Written = 0;
	const int RUNS = 200;
	for (int k = 0; k < RUNS; k++) {
		RunMecforge({"../A"}, [] {
			AsNobody();
			if (chdir("shared") != 0)
				_exit(126);
		});
		if (!SameBytes(ReadFile("private.mec"), Private)) {
			Written++;
			WriteFile("private.mec", Private);
		}
	}
	kill(Swapper, SIGKILL);
	waitpid(Swapper, nullptr, 0);
	EXPECT_EQ(Written, 0) << "the private file was written in " << Written << " of " << RUNS
	                      << " runs";
}

// A FIFO or a device is no design: it is refused before a byte is read,
// and the run does not wait for a writer. The run is stopped by an alarm
// if it waits all the same.
TEST_F(Run, FifoOrDeviceIsNoDesign)
{
	ASSERT_EQ(mkfifo("F.hmp", 0644), 0);
	ASSERT_EQ(symlink("/dev/zero", "Z.hmp"), 0);
	ASSERT_EQ(symlink("/dev/null", "N.hmp"), 0);
	for (const char *Design : {"F", "Z", "N"}) {
		RunResult R = RunMecforge({Design}, [] { alarm(20); });
		EXPECT_EQ(R.Status, 2) << Design;
		EXPECT_EQ(R.Signal, 0) << Design;
		EXPECT_EQ(R.Stdout, "Invalid Mech Name\n") << Design;
	}
	EXPECT_EQ(ListDir(), (Names{"F.hmp", "N.hmp", "Z.hmp"}));
#ifdef MECINFO
	for (const char *File : {"F.hmp", "Z.hmp", "F"}) {
		RunResult R = RunProgram({MECINFO}, {File}, [] { alarm(20); });
		EXPECT_EQ(R.Status, 2) << File;
		EXPECT_EQ(R.Signal, 0) << File;
		EXPECT_EQ(R.Stdout, "") << File;
		EXPECT_EQ(R.Stderr, "mecinfo: " + std::string(File) + ": is no regular file\n")
		        << File;
	}
#endif
}

#ifndef NODE_BUILD_RUNS
// A rename that fails once the temporary file is complete ends the run with
// status 3; the temporary file is removed and an old file stays as it was.
TEST_F(Run, FailedRenameLeavesNoTemporaryFile)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	const ByteVec Old(60, 0x55);
	for (bool HasOld : {true, false}) {
		remove("B-1.mec");
		if (HasOld)
			WriteFile("B-1.mec", Old);
		RunResult R = RunMecforge({"A"}, [] { FailCall("rename", EPERM); });
		EXPECT_EQ(R.Status, 3) << HasOld;
		EXPECT_EQ(R.Stdout, LASER + "Cannot write B-1.mec\n") << HasOld;
		EXPECT_EQ(ListDir(), (HasOld ? Names{"A.hmp", "B-1.mec"} : Names{"A.hmp"}))
		        << HasOld;
		if (HasOld) {
			EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), Old));
		}
	}
}

// Only a folder that takes no new file (EACCES, EPERM, EROFS) has the .mec
// written in place; any other failure to create the temporary file, a name
// that stands already among them, ends the run with status 3 and leaves the
// old file as it was.
TEST_F(Run, WriteInPlaceOnlyWhereTheFolderTakesNoNewFile)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	const ByteVec Old(60, 0x55);
	const struct {
		int Error, Status;
	} Cases[] = {
	        {EACCES, 0}, {EPERM, 0}, {EROFS, 0},  {EEXIST, 3},
	        {ENOSPC, 3}, {EIO, 3},   {EDQUOT, 3},
	};
	for (const auto &C : Cases) {
		WriteFile("B-1.mec", Old);
		RunResult R = RunMecforge({"A"}, [&] { FailCall("create", C.Error); });
		EXPECT_EQ(R.Status, C.Status) << strerror(C.Error);
		EXPECT_EQ(R.Stdout, C.Status == 0 ? LASER : LASER + "Cannot write B-1.mec\n")
		        << strerror(C.Error);
		EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), C.Status == 0 ? SampleMec("B-1") : Old))
		        << strerror(C.Error);
		EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec"})) << strerror(C.Error);
	}
}

// The temporary file is created with the owner's bits alone, so that no one
// else opens it before it has its final bits (and the record in it).
TEST_F(Run, TemporaryFileIsTheOwnersUntilItHasItsBits)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	const struct {
		mode_t Old, Umask, Created, Final;
	} Cases[] = {
	        {0640, 022, 0600, 0640}, {0604, 0, 0600, 0604}, {0, 0, 0600, 0666},
	        {0444, 022, 0400, 0444}, {0, 077, 0600, 0600},
	};
	for (const auto &C : Cases) {
		remove("B-1.mec");
		remove("seen");
		if (C.Old) {
			WriteFile("B-1.mec", ByteVec(60, 0x55));
			chmod("B-1.mec", C.Old);
		}
		std::string Seen = Dir + "/seen";
		RunResult R = RunMecforge({"A"}, [&] {
			umask(C.Umask);
			Preload();
			setenv("MODES_SEEN", Seen.c_str(), 1);
		});
		std::ostringstream Want, What;
		Want << std::oct << C.Created << "\n";
		What << std::oct << C.Old << " umask " << C.Umask;
		EXPECT_EQ(R.Status, 0) << What.str();
		ByteVec Modes = ReadFile("seen");
		EXPECT_EQ(std::string(Modes.begin(), Modes.end()), Want.str()) << What.str();
		EXPECT_EQ(ModeOf("B-1.mec"), C.Final) << What.str();
		remove("seen");
	}
}

// Signals that come again and again while the handler runs: each run ends
// by the signal and leaves no temporary file.
TEST_F(Run, RepeatedInterruptionsLeaveNoTemporaryFile)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	int Left = 0;
	const int RUNS = 300;
	for (int k = 0; k < RUNS; k++) {
		int Signal = k % 2 ? SIGINT : SIGQUIT;
		RunResult R = RunMecforge({"A"}, [&] {
			Interrupt("fdopen", Signal);
			setenv("INTERRUPT_TIMES", "20", 1);
		});
		EXPECT_EQ(R.Signal, Signal);
		if (ListDir() != Names{"A.hmp"}) {
			Left++;
			for (const std::string &Name : ListDir())
				if (Name != "A.hmp")
					remove(Name.c_str());
		}
	}
	EXPECT_EQ(Left, 0) << "a temporary file was left in " << Left << " of " << RUNS << " runs";
}
#endif
#endif

#ifndef WINDOWS_BUILD_RUNS
// A terminal takes control bytes as commands (ESC ] 52 ; writes the
// clipboard): there each control byte of a text from the design shows as
// '?', in the weapon lines and in "Cannot write". A report that goes
// elsewhere holds the bytes as the file does.
TEST_F(Run, ControlBytesFromTheDesignShowAsQuestionMarksOnATerminal)
{
	std::string C0, C1;
	for (int Byte = 0x01; Byte < 0x20; Byte++)
		C0 += (char)Byte;
	for (int Byte = 0x7F; Byte <= 0xA0; Byte++)
		C1 += (char)Byte;
	HmpDesign D = SampleDesign("x/\033[2J"); // refused for its '/'
	D.Weapons = {{1, 57, 4, 0, 0, "Clip\033]52;c;aGk=\a"},
	             {1, 57, 4, 0, 0, C0 + " ~"},
	             {1, 57, 4, 0, 0, C1 + "\xFF"}};
	WriteFile("A.hmp", Bytes(D));
	auto Report = [&](const std::string &Clip, const std::string &Low, const std::string &High,
	                  const std::string &Code, const std::string &End) {
		return "Weapon #0 : 4 3 1 Ammo:0 0 " + Clip + End + "Weapon #1 : 4 3 1 Ammo:0 0 " +
		       Low + End + "Weapon #2 : 4 3 1 Ammo:0 0 " + High + End + "Cannot write " +
		       Code + ".mec" + End;
	};

	RunResult Shown = RunOnTerminal(MecforgeCommand(), {"A"}, [] { setenv("TERM", "dumb", 1); });
	EXPECT_EQ(Shown.Status, 3);
	EXPECT_EQ(Shown.Stdout, Report("Clip?]52;c;aGk=?", std::string(31, '?') + " ~",
	                               std::string(33, '?') + "\xA0\xFF", "x/?[2J", "\r\n"));

	RunResult Redirected = RunMecforge({"A"});
	EXPECT_EQ(Redirected.Status, 3);
	EXPECT_EQ(Redirected.Stdout, Report("Clip\033]52;c;aGk=\a", C0 + " ~", C1 + "\xFF",
	                                    "x/\033[2J", "\n"));
	EXPECT_EQ(ListDir(), Names{"A.hmp"});
}

// The clear looks at standard output alone: with standard input on a
// terminal and the report in a file, the file holds no escape bytes; with
// the report on a terminal and standard input not, the screen is cleared.
TEST_F(Run, ClearFollowsStandardOutputAloneWhenTheStreamsAreMixed)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	RunResult ToFile = RunOnTerminal(MecforgeCommand(), {"A"}, [] {
		setenv("TERM", "xterm", 1);
		int Out = open("report.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
		if (Out < 0 || dup2(Out, STDOUT_FILENO) < 0)
			_exit(126);
	});
	EXPECT_EQ(ToFile.Status, 0);
	EXPECT_EQ(ToFile.Stdout, "");
	EXPECT_EQ(ReadFile("report.txt"), ByteVec(LASER.begin(), LASER.end()));

	RunResult ToTerminal = RunOnTerminal(MecforgeCommand(), {"A"}, [] {
		setenv("TERM", "xterm", 1);
		int In = open("/dev/null", O_RDONLY);
		if (In < 0 || dup2(In, STDIN_FILENO) < 0)
			_exit(126);
	});
	EXPECT_EQ(ToTerminal.Status, 0);
	EXPECT_EQ(ToTerminal.Stdout, "\033[H\033[2JWeapon #0 : 4 3 1 Ammo:0 0 Medium Laser\r\n");
}
#endif

#if !defined(WINDOWS_BUILD_RUNS) && !defined(NODE_BUILD_RUNS)
// On a terminal the report is line-buffered, each line written as it is
// printed, so a terminal that goes away part way fails a line, not the
// final flush: the run must still end with status 4, the .mec written in
// full. SIGHUP, which the hang-up sends, is ignored as under nohup.
TEST_F(Run, TerminalThatGoesAwayPartWayEndsWithStatus4)
{
	HmpDesign Big = SampleDesign("Big");
	Big.Weapons.assign(20000, Big.Weapons[0]); // far more than the terminal holds
	WriteFile("Big.hmp", Bytes(Big));
	RunResult R = RunOnTerminal(MecforgeCommand(), {"Big"}, [] {
		signal(SIGHUP, SIG_IGN);
		setenv("TERM", "dumb", 1);
	}, true);
	EXPECT_EQ(R.Status, 4);
	EXPECT_EQ(R.Signal, 0);
	const std::string First = "Weapon #0 : 4 3 1 Ammo:0 0 Medium Laser\r\n";
	size_t Read = std::min(R.Stdout.size(), First.size()); // the one read took some of it
	EXPECT_GT(Read, 0u);
	EXPECT_EQ(R.Stdout.substr(0, Read), First.substr(0, Read));
	EXPECT_EQ(ReadFile("Big.mec").size(), 74 + 6 + 3 + 80 + 16u);
	EXPECT_EQ(ListDir(), (Names{"Big.hmp", "Big.mec"}));
}

// mecinfo's results, its help and its version into a full device: status 4.
TEST_F(Run, MecinfoIntoAFullDeviceEndsWithStatus4)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	for (const Names &Args : {Names{"A.hmp"}, Names{"--json", "A.hmp"}, Names{"--help"},
	                          Names{"--version"}}) {
		RunResult R = RunProgram({MECINFO}, Args, [] {
			int Full = open("/dev/full", O_WRONLY);
			if (Full < 0 || dup2(Full, STDOUT_FILENO) < 0)
				_exit(126);
		});
		EXPECT_EQ(R.Status, 4) << Args[0];
	}
}
#endif
