// The built executable, run in a fresh folder. The same runs drive the
// Windows build under Wine (built with WINDOWS_BUILD_RUNS), with the
// console lines' CR LF; runs that need a Linux terminal, an ordinary user,
// a file size limit or a mount stay with the Linux build. They drive the
// WebAssembly command under Node too (built with NODE_BUILD_RUNS).
#include <csignal>
#include <cstring>
#include <fcntl.h>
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
	};
	for (const auto &C : Cases) {
		RunResult R = RunMecforge(C.Args);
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
// In the child: the preloaded shim raises Signal at the moment At of the
// write (see interrupt_shim.cpp).
void Interrupt(const char *At, int Signal)
{
	// LD_PRELOAD splits at spaces; the library path does not, and a bare
	// name is looked for there.
	setenv("LD_LIBRARY_PATH", INTERRUPT_SHIM_DIR, 1);
	setenv("LD_PRELOAD", INTERRUPT_SHIM_NAME, 1);
	setenv("INTERRUPT_AT", At, 1);
	setenv("INTERRUPT_SIGNAL", std::to_string(Signal).c_str(), 1);
	// A sanitizer build wants its runtime first among the libraries.
	const char *Asan = getenv("ASAN_OPTIONS");
	std::string Options = std::string(Asan ? Asan : "") + ":verify_asan_link_order=0";
	setenv("ASAN_OPTIONS", Options.c_str(), 1);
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
		for (int Signal : {SIGINT, SIGTERM, SIGHUP})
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

// A replaced file keeps its permission bits, whatever the umask; a new file
// has 0666 less the umask.
TEST_F(Run, ReplacedFileKeepsItsPermissionBits)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	const struct {
		mode_t Old; // 0: no old file
		mode_t Umask, Want;
	} Cases[] = {
	        {0, 022, 0644},  {0, 077, 0600},    {0600, 022, 0600},
	        {0640, 0, 0640}, {0755, 077, 0755},
	};
	for (const auto &C : Cases) {
		remove("B-1.mec");
		if (C.Old) {
			WriteFile("B-1.mec", ByteVec(60, 0x55));
			chmod("B-1.mec", C.Old);
		}
		RunResult R = RunMecforge({"A"}, [&] { umask(C.Umask); });
		EXPECT_EQ(R.Status, 0) << std::oct << C.Old;
		EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1")));
		EXPECT_EQ(ModeOf("B-1.mec"), C.Want) << std::oct << C.Old << " umask " << C.Umask;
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

// In a folder where no new file may be created, an existing file that may
// be written is written in place and cut to the record's length. A symbolic
// link there is refused, and its target is not written.
TEST_F(Run, WritesInPlaceWhereNoTemporaryFileCanBeCreated)
{
	WriteFile("A.hmp", Bytes(SampleDesign("B-1")));
	for (size_t OldSize : {1000, 10}) {
		WriteFile("B-1.mec", ByteVec(OldSize, 0xEE));
		chmod("B-1.mec", 0666);
		chmod(Dir.c_str(), 0555);
		RunResult R = RunMecforge({"A"}, AsNobody);
		chmod(Dir.c_str(), 0755);
		EXPECT_EQ(R.Status, 0) << OldSize;
		EXPECT_EQ(R.Stdout, LASER) << OldSize;
		EXPECT_TRUE(SameBytes(ReadFile("B-1.mec"), SampleMec("B-1"))) << OldSize;
		EXPECT_EQ(ModeOf("B-1.mec"), 0666u);
		EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec"})) << OldSize;
	}

	remove("B-1.mec");
	const ByteVec Old(60, 0x55);
	WriteFile("target", Old);
	chmod("target", 0666);
	ASSERT_EQ(symlink("target", "B-1.mec"), 0);
	chmod(Dir.c_str(), 0555);
	RunResult R = RunMecforge({"A"}, AsNobody);
	chmod(Dir.c_str(), 0755);
	EXPECT_EQ(R.Status, 3);
	EXPECT_EQ(R.Stdout, LASER + "Cannot write B-1.mec\n");
	EXPECT_TRUE(SameBytes(ReadFile("target"), Old));
	EXPECT_EQ(ListDir(), (Names{"A.hmp", "B-1.mec", "target"}));
}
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
