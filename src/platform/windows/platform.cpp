// The platform layer on Windows, built with MinGW-w64; the rest of the file
// handling is in common/files.cpp.
#define _CRT_RAND_S // rand_s, from the system's random source
#include "platform/platform.h"
#include "platform/file_names.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/common/files.h"

void StartRun() {}

// A console has a mode; a file or pipe in its place has none.
int OutputIsTerminal()
{
	HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
	DWORD Mode;

	return Out != INVALID_HANDLE_VALUE && Out != nullptr && GetConsoleMode(Out, &Mode) ? 1 : 0;
}

// A console has a screen buffer; a file or pipe in its place has none, and
// then nothing is done at all.
void ClearScreen()
{
	HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
	CONSOLE_SCREEN_BUFFER_INFO Info;

	if (Out == INVALID_HANDLE_VALUE || Out == nullptr ||
	    !GetConsoleScreenBufferInfo(Out, &Info))
		return;
	fflush(stdout);
	COORD Home = {0, 0};
	DWORD Cells = (DWORD)Info.dwSize.X * (DWORD)Info.dwSize.Y;
	DWORD Done = 0;
	FillConsoleOutputCharacterA(Out, ' ', Cells, Home, &Done);
	FillConsoleOutputAttribute(Out, Info.wAttributes, Cells, Home, &Done);
	SetConsoleCursorPosition(Out, Home);
}

// A device name as the last part of the path opens the device, whatever
// the folder or the extension (NUL.hmp is NUL, COM1.hmp the serial port),
// so it is refused before anything is opened; a file of another kind that
// opens all the same (a pipe) is refused before a byte is read.
int OpenRegularFile(const char *FileName)
{
	const char *Base = FileName;
	for (const char *At = FileName; *At != '\0'; At++)
		if (*At == '/' || *At == '\\' || *At == ':')
			Base = At + 1;
	if (WindowsRefusesCode(Base) == NAME_DEVICE) {
		errno = ENODEV;
		return -1;
	}
	struct stat Info;
	if (stat(FileName, &Info) != 0)
		return -1;
	if (!S_ISREG(Info.st_mode)) {
		errno = S_ISDIR(Info.st_mode) ? EISDIR : ENODEV;
		return -1;
	}
	int fd = _open(FileName, _O_RDONLY | _O_BINARY);
	if (fd >= 0 && GetFileType((HANDLE)_get_osfhandle(fd)) != FILE_TYPE_DISK) {
		_close(fd);
		errno = ENODEV;
		return -1;
	}
	return fd;
}

void BufferDesign(FILE *) {}

// A device name, a control byte or one of <>:"/\|?* names no file.
int MecFileName(const char *Code, char *Name, size_t Size)
{
	if (WindowsRefusesCode(Code) != NAME_TAKEN)
		return 1;
	snprintf(Name, Size, "%s.mec", Code);
	return 0;
}

int MayWriteFile(const char *Name)
{
	return access(Name, 2) == 0; // 2: write permission
}

int RandomBytes(unsigned char *Bytes, size_t Count)
{
	for (size_t k = 0; k < Count; k++) {
		unsigned int Value = 0;
		if (rand_s(&Value) != 0)
			return 1;
		Bytes[k] = (unsigned char)Value;
	}
	return 0;
}

namespace {

// The temporary file's name for the console's Ctrl-C handler, which runs on
// a thread of its own while the run goes on.
char GuardedTemp[256];
volatile LONG Guarding = 0;

// Marks the temporary file for deletion (it goes when its last handle
// closes, at the latest as the process ends), then leaves the event to the
// next handler, which ends the run as it would have.
BOOL WINAPI RemoveTempAndStop(DWORD Event)
{
	(void)Event;
	if (InterlockedCompareExchange(&Guarding, 0, 0))
		DeleteFileA(GuardedTemp);
	return FALSE;
}

} // namespace

void Unguard()
{
	if (InterlockedExchange(&Guarding, 0))
		SetConsoleCtrlHandler(RemoveTempAndStop, FALSE);
}

// Shared for deletion, so that the Ctrl-C handler can remove it while it is
// open. Windows keeps no permission bits to carry over.
int CreateTemp(const char *, const char *Temp)
{
	if (strlen(Temp) >= sizeof GuardedTemp) {
		errno = ENAMETOOLONG;
		return -1;
	}
	HANDLE File = CreateFileA(Temp, GENERIC_WRITE,
	                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
	                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (File == INVALID_HANDLE_VALUE) {
		DWORD Error = GetLastError();
		errno = Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS ? EEXIST
		        : Error == ERROR_ACCESS_DENIED                              ? EACCES
		        : Error == ERROR_WRITE_PROTECT                              ? EROFS
		                                                                    : EIO;
		return -1;
	}
	snprintf(GuardedTemp, sizeof GuardedTemp, "%s", Temp);
	InterlockedExchange(&Guarding, 1);
	SetConsoleCtrlHandler(RemoveTempAndStop, TRUE);
	int fd = _open_osfhandle((intptr_t)File, _O_WRONLY | _O_BINARY);
	if (fd < 0) {
		CloseHandle(File);
		DropTemp(Temp);
		errno = EIO;
	}
	return fd;
}

int ReplaceName(const char *Temp, const char *Name)
{
	return !MoveFileExA(Temp, Name, MOVEFILE_REPLACE_EXISTING);
}

int WriteInPlace(const char *Name, const unsigned char *Record, size_t Length)
{
	DWORD Kind = GetFileAttributesA(Name);

	if (Kind == INVALID_FILE_ATTRIBUTES ||
	    (Kind & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
		return 1;
	HANDLE File = CreateFileA(Name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
	                          FILE_ATTRIBUTE_NORMAL, nullptr);
	if (File == INVALID_HANDLE_VALUE)
		return 1;
	DWORD Done = 0;
	BY_HANDLE_FILE_INFORMATION Info;
	int Failed = GetFileType(File) != FILE_TYPE_DISK ||
	             !GetFileInformationByHandle(File, &Info) || Info.nNumberOfLinks != 1;
	if (!Failed)
		Failed = !WriteFile(File, Record, (DWORD)Length, &Done, nullptr) ||
		         Done != Length || !SetEndOfFile(File);
	Failed |= !CloseHandle(File);
	return Failed;
}
