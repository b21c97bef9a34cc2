// The platform layer on Linux and other POSIX systems; the rest of the file
// handling is in common/files.cpp.
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/common/files.h"

void StartRun()
{
	signal(SIGPIPE, SIG_IGN); // a write to a closed pipe then fails with EPIPE
	signal(SIGXFSZ, SIG_IGN); // a write past the file size limit fails with EFBIG
}

namespace {

// 0 for a regular file; else the error that says what it is instead.
int NotRegular(const struct stat &Info)
{
	return S_ISREG(Info.st_mode) ? 0 : S_ISDIR(Info.st_mode) ? EISDIR : ENODEV;
}

} // namespace

// Looked at before it is opened, so that a device is not even opened, and
// then opened without waiting (a FIFO would wait for a writer) and looked at
// again, since the name may have been given to another file meanwhile.
int OpenRegularFile(const char *FileName)
{
	struct stat Info;

	if (stat(FileName, &Info) != 0)
		return -1;
	int Error = NotRegular(Info);
	int fd = Error == 0 ? open(FileName, O_RDONLY | O_NONBLOCK | O_NOCTTY) : -1;
	if (fd >= 0 && (fstat(fd, &Info) != 0 || (Error = NotRegular(Info)) != 0 ||
	                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
		close(fd);
		fd = -1;
	}
	if (Error != 0)
		errno = Error;
	return fd;
}

void BufferDesign(FILE *) {}

// A terminal that says it cannot place the cursor gets nothing.
int OutputIsTerminal()
{
	return isatty(STDOUT_FILENO);
}

void ClearScreen()
{
	const char *Term = getenv("TERM");

	if (!isatty(STDOUT_FILENO) || Term == nullptr || *Term == '\0' || strcmp(Term, "dumb") == 0)
		return;
	fputs("\033[H\033[2J", stdout); // home the cursor, erase the screen
}

// Every name is a file name here.
int MecFileName(const char *Code, char *Name, size_t Size)
{
	snprintf(Name, Size, "%s.mec", Code);
	return 0;
}

int MayWriteFile(const char *Name)
{
	return access(Name, W_OK) == 0;
}

int RandomBytes(unsigned char *Bytes, size_t Count)
{
	return getentropy(Bytes, Count);
}

namespace {

// The interruptions that remove the temporary file, and what they did
// before; one that was ignored when the run started stays ignored.
const int Interruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int INTERRUPTIONS = sizeof Interruptions / sizeof *Interruptions;
struct sigaction Before[INTERRUPTIONS];

// The temporary file's name, written before the handlers are set, so that
// the handler needs nothing but unlink.
char GuardedTemp[256];
volatile sig_atomic_t Guarding = 0;

// The handler stays set, and every interruption is blocked while it runs:
// one that comes again meanwhile waits. Once the file is gone, the signal's
// own action is set again and the signal raised, still blocked; it ends the
// run as it would have (a core dump for SIGQUIT, where those are made) once
// the handler returns.
extern "C" void RemoveTempAndStop(int Signal)
{
	if (Guarding)
		unlink(GuardedTemp);
	signal(Signal, SIG_DFL);
	raise(Signal);
}

sigset_t InterruptionSet()
{
	sigset_t Set;

	sigemptyset(&Set);
	for (int Signal : Interruptions)
		sigaddset(&Set, Signal);
	return Set;
}

// With the interruptions blocked: the temporary file Temp exists from here.
void Guard(const char *Temp)
{
	struct sigaction Remove = {};

	snprintf(GuardedTemp, sizeof GuardedTemp, "%s", Temp);
	Guarding = 1;
	Remove.sa_handler = RemoveTempAndStop;
	Remove.sa_mask = InterruptionSet();
	for (int k = 0; k < INTERRUPTIONS; k++) {
		sigaction(Interruptions[k], nullptr, &Before[k]);
		if (Before[k].sa_handler != SIG_IGN)
			sigaction(Interruptions[k], &Remove, nullptr);
	}
}

// The permission bits of the file Name when it is the user's own regular
// file; -1 otherwise (absent, a symbolic link, which is replaced by a file
// of its own, or another user's file, whose bits he chose for himself).
int PermissionsOf(const char *Name)
{
	struct stat Info;

	if (lstat(Name, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_uid != geteuid())
		return -1;
	return (int)(Info.st_mode & 0777);
}

// The bits of a new file: 0666 less the umask.
mode_t NewFileBits()
{
	mode_t Mask = umask(0);

	umask(Mask);
	return 0666 & ~Mask;
}

} // namespace

// Created with the final bits masked to the owner's, and only then given
// them, so that no one else may open the file while the record goes in.
int CreateTemp(const char *Name, const char *Temp)
{
	int Kept = PermissionsOf(Name);
	mode_t Bits = Kept >= 0 ? (mode_t)Kept : NewFileBits();
	sigset_t Block = InterruptionSet();
	sigset_t Old;

	if (strlen(Temp) >= sizeof GuardedTemp) {
		errno = ENAMETOOLONG;
		return -1;
	}
	// An interruption between creating the file and guarding it waits.
	sigprocmask(SIG_BLOCK, &Block, &Old);
	int fd = open(Temp, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, Bits & 0600);
	int Error = errno;
	if (fd >= 0) {
		fchmod(fd, Bits); // where this fails, the owner's bits stay
		Guard(Temp);
	}
	sigprocmask(SIG_SETMASK, &Old, nullptr);
	errno = Error;
	return fd;
}

int ReplaceName(const char *Temp, const char *Name)
{
	return rename(Temp, Name);
}

// The temporary file is gone: the interruptions act as before.
void Unguard()
{
	if (!Guarding)
		return;
	Guarding = 0;
	for (int k = 0; k < INTERRUPTIONS; k++)
		sigaction(Interruptions[k], &Before[k], nullptr);
}

// Opened without following a link and without waiting (a FIFO put in its
// place would wait for a reader), then checked to be the file that lstat
// saw: the same device and inode, one link, the user's own.
int WriteInPlace(const char *Name, const unsigned char *Record, size_t Length)
{
	struct stat Seen, Opened;

	if (lstat(Name, &Seen) != 0 || !S_ISREG(Seen.st_mode))
		return 1;
	int fd = open(Name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
	if (fd < 0)
		return 1;
	int Failed = fstat(fd, &Opened) != 0 || !S_ISREG(Opened.st_mode) ||
	             Opened.st_dev != Seen.st_dev || Opened.st_ino != Seen.st_ino ||
	             Opened.st_nlink != 1 || Opened.st_uid != geteuid();
	if (!Failed)
		Failed = write(fd, Record, Length) != (ssize_t)Length ||
		         ftruncate(fd, (off_t)Length) != 0;
	Failed |= close(fd) != 0;
	return Failed;
}
