// The platform layer on Windows, built with MinGW-w64.
#include "platform/platform.h"
#include "platform/file_names.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

void StartRun() {}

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

// A device name, a control byte or one of <>:"/\|?* names no file.
int MecFileName(const char *Code, char *Name, size_t Size)
{
	if (WindowsRefusesCode(Code) != NAME_TAKEN)
		return 1;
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
	return access(Name, 2) != 0; // 2: write permission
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

void Unguard()
{
	if (InterlockedExchange(&Guarding, 0))
		SetConsoleCtrlHandler(RemoveTempAndStop, FALSE);
}

} // namespace

FILE *CreateTempBeside(const char *Name, char *Temp, size_t Size)
{
	for (int Try = 0; Try < 100; Try++) {
		snprintf(Temp, Size, "%s.%d-%d.tmp", Name, _getpid(), Try);
		if (strlen(Temp) >= sizeof GuardedTemp)
			return nullptr;
		// Shared for deletion, so that the Ctrl-C handler can remove it while
		// it is open.
		HANDLE File = CreateFileA(Temp, GENERIC_WRITE,
		                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
		                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
		if (File == INVALID_HANDLE_VALUE) {
			if (GetLastError() == ERROR_FILE_EXISTS)
				continue;
			return nullptr;
		}
		snprintf(GuardedTemp, sizeof GuardedTemp, "%s", Temp);
		InterlockedExchange(&Guarding, 1);
		SetConsoleCtrlHandler(RemoveTempAndStop, TRUE);
		int fd = _open_osfhandle((intptr_t)File, _O_WRONLY | _O_BINARY);
		FILE *fout = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
		if (fout == nullptr) {
			if (fd >= 0)
				_close(fd);
			else
				CloseHandle(File);
			DropTemp(Temp);
		}
		return fout;
	}
	return nullptr;
}

int MoveIntoPlace(const char *Temp, const char *Name)
{
	if (!MoveFileExA(Temp, Name, MOVEFILE_REPLACE_EXISTING))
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
	DWORD Kind = GetFileAttributesA(Name);

	if (Kind == INVALID_FILE_ATTRIBUTES ||
	    (Kind & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
		return 1;
	HANDLE File = CreateFileA(Name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
	                          FILE_ATTRIBUTE_NORMAL, nullptr);
	if (File == INVALID_HANDLE_VALUE)
		return 1;
	DWORD Done = 0;
	int Failed = GetFileType(File) != FILE_TYPE_DISK;
	if (!Failed)
		Failed = !WriteFile(File, Record, (DWORD)Length, &Done, nullptr) ||
		         Done != Length || !SetEndOfFile(File);
	Failed |= !CloseHandle(File);
	return Failed;
}
