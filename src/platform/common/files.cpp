// The file handling that POSIX, Windows and WebAssembly do alike, around the
// steps that each system supplies (common/files.h).
#include "platform/common/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

FILE *OpenDesignFile(const char *FileName)
{
	int fd = OpenRegularFile(FileName);

	if (fd < 0)
		return nullptr;
	FILE *HMP = fdopen(fd, "rb");
	if (HMP == nullptr)
		close(fd);
	else
		BufferDesign(HMP);
	return HMP;
}

int MayWriteName(const char *Name)
{
	struct stat Info;

	if (stat(Name, &Info) != 0)
		return errno == ENOENT ? 0 : 1;
	if (S_ISDIR(Info.st_mode))
		return 1;
	return !MayWriteFile(Name);
}

namespace {

// Tries at temporary names before giving up: each is taken only when it
// stood already, which another user may do but cannot do for names that he
// cannot guess.
const int TEMP_TRIES = 100;

// The random part of a temporary name: 8 letters and digits, in lower case
// so that systems that fold case tell every name apart (36 to the 8th, near
// 3 * 10^12 names).
const int RANDOM_PART = 8;

// Builds "<Name>.<random part>.tmp" into Temp (Size bytes); 1 when it does
// not fit or no random bytes could be had.
int TempName(const char *Name, char *Temp, size_t Size)
{
	static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
	unsigned char Bytes[RANDOM_PART];
	char Part[RANDOM_PART + 1];

	if (RandomBytes(Bytes, sizeof Bytes) != 0)
		return 1;
	for (int k = 0; k < RANDOM_PART; k++)
		Part[k] = Letters[Bytes[k] % (sizeof Letters - 1)];
	Part[RANDOM_PART] = '\0';
	return (size_t)snprintf(Temp, Size, "%s.%s.tmp", Name, Part) >= Size;
}

} // namespace

FILE *CreateTempBeside(const char *Name, char *Temp, size_t Size, int *FolderRefuses)
{
	*FolderRefuses = 0;
	for (int Try = 0; Try < TEMP_TRIES; Try++) {
		if (TempName(Name, Temp, Size) != 0)
			return nullptr;
		int fd = CreateTemp(Name, Temp);
		if (fd >= 0) {
			FILE *fout = fdopen(fd, "wb");
			if (fout == nullptr) {
				close(fd);
				DropTemp(Temp);
			}
			return fout;
		}
		if (errno != EEXIST) {
			*FolderRefuses = errno == EACCES || errno == EPERM || errno == EROFS;
			return nullptr;
		}
	}
	return nullptr;
}

int MoveIntoPlace(const char *Temp, const char *Name)
{
	if (ReplaceName(Temp, Name) != 0)
		return 1;
	Unguard();
	return 0;
}

void DropTemp(const char *Temp)
{
	remove(Temp);
	Unguard();
}
