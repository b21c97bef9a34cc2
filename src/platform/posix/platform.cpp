// The platform layer on Linux and other POSIX systems.
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void StartRun()
{
	signal(SIGPIPE, SIG_IGN); // a write to a closed pipe then fails with EPIPE
	signal(SIGXFSZ, SIG_IGN); // a write past the file size limit fails with EFBIG
}

FILE *OpenDesignFile(const char *FileName)
{
	FILE *HMP = fopen(FileName, "rb");
	struct stat Info;

	if (HMP != nullptr && (fstat(fileno(HMP), &Info) != 0 || S_ISDIR(Info.st_mode))) {
		fclose(HMP);
		return nullptr;
	}
	return HMP;
}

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

int MayWriteName(const char *Name)
{
	struct stat Info;

	if (stat(Name, &Info) != 0)
		return errno == ENOENT ? 0 : 1;
	if (S_ISDIR(Info.st_mode))
		return 1;
	return access(Name, W_OK) != 0;
}

namespace {

// The interruptions that remove the temporary file, and what they did
// before; one that was ignored when the run started stays ignored.
const int Interruptions[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction Before[3];

// The temporary file's name, written before the handlers are set, so that
// the handler needs nothing but unlink.
char GuardedTemp[256];
volatile sig_atomic_t Guarding = 0;

extern "C" void RemoveTempAndStop(int Signal)
{
	if (Guarding)
		unlink(GuardedTemp);
	// The handler was reset to the default on entry; the signal is blocked
	// until the handler returns, and then ends the run as it would have.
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
	Remove.sa_flags = SA_RESETHAND;
	for (int k = 0; k < 3; k++) {
		sigaction(Interruptions[k], nullptr, &Before[k]);
		if (Before[k].sa_handler != SIG_IGN)
			sigaction(Interruptions[k], &Remove, nullptr);
	}
}

// The temporary file is gone: the interruptions act as before.
void Unguard()
{
	if (!Guarding)
		return;
	Guarding = 0;
	for (int k = 0; k < 3; k++)
		sigaction(Interruptions[k], &Before[k], nullptr);
}

// The permission bits of the file Name, or -1 when Name is no regular file
// (absent, or a symbolic link, which is replaced by a file of its own).
int PermissionsOf(const char *Name)
{
	struct stat Info;

	if (lstat(Name, &Info) != 0 || !S_ISREG(Info.st_mode))
		return -1;
	return (int)(Info.st_mode & 0777);
}

} // namespace

FILE *CreateTempBeside(const char *Name, char *Temp, size_t Size)
{
	sigset_t Block = InterruptionSet();
	sigset_t Old;
	int Mode = PermissionsOf(Name);
	FILE *fout = nullptr;

	// An interruption between creating the file and guarding it waits.
	sigprocmask(SIG_BLOCK, &Block, &Old);
	for (int Try = 0; Try < 100; Try++) {
		snprintf(Temp, Size, "%s.%d-%d.tmp", Name, (int)getpid(), Try);
		if (strlen(Temp) >= sizeof GuardedTemp)
			break;
		int fd = open(Temp, O_WRONLY | O_CREAT | O_EXCL, 0666); // less the umask
		if (fd >= 0) {
			// Where this fails, the bits of a new file stay.
			if (Mode >= 0)
				fchmod(fd, (mode_t)Mode);
			fout = fdopen(fd, "wb");
			if (fout == nullptr) {
				close(fd);
				remove(Temp);
			} else {
				Guard(Temp);
			}
			break;
		}
		if (errno != EEXIST)
			break;
	}
	sigprocmask(SIG_SETMASK, &Old, nullptr);
	return fout;
}

int MoveIntoPlace(const char *Temp, const char *Name)
{
	if (rename(Temp, Name) != 0)
		return 1;
	Unguard();
	return 0;
}

void DropTemp(const char *Temp)
{
	remove(Temp);
	Unguard();
}

int WriteInPlace(const char *Name, const unsigned char *Record, size_t Length)
{
	// Without O_NONBLOCK a FIFO in its place would wait for a reader.
	int fd = open(Name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
	struct stat Info;

	if (fd < 0)
		return 1;
	int Failed = fstat(fd, &Info) != 0 || !S_ISREG(Info.st_mode);
	if (!Failed)
		Failed = write(fd, Record, Length) != (ssize_t)Length ||
		         ftruncate(fd, (off_t)Length) != 0;
	Failed |= close(fd) != 0;
	return Failed;
}
