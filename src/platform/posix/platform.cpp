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

FILE *CreateTempBeside(const char *Name, char *Temp, size_t Size)
{
	for (int Try = 0; Try < 100; Try++) {
		snprintf(Temp, Size, "%s.%d-%d.tmp", Name, (int)getpid(), Try);
		int fd = open(Temp, O_WRONLY | O_CREAT | O_EXCL, 0666); // less the umask
		if (fd >= 0) {
			FILE *fout = fdopen(fd, "wb");
			if (fout == nullptr) {
				close(fd);
				remove(Temp);
			}
			return fout;
		}
		if (errno != EEXIST)
			break;
	}
	return nullptr;
}

int MoveIntoPlace(const char *Temp, const char *Name)
{
	return rename(Temp, Name) != 0;
}
