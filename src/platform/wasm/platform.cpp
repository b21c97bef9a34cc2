// The platform layer in WebAssembly; the rest of the file handling is in
// common/files.cpp. One build runs as a command under Node, on the real
// files of the current folder; another runs in the page's worker, on a
// folder in memory. What differs between the two comes from the host script
// that the build links in (node_host.js or page_host.js beside this file).
// Under Node the file calls of the C library would reach the real files by
// name where they should go through the open file, and would wait at the
// open of a FIFO, so the host opens and creates the files itself, and
// writes in place.
#include "platform/platform.h"
#include "platform/cp1252.h"
#include "platform/file_names.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/random.h>

#include "platform/common/files.h"

extern "C" {
// 1 when standard output is a terminal that can place the cursor.
int HostConsoleClears(void);
// 1 when standard output is a terminal of any kind.
int HostIsTerminal(void);
// 1 when the existing file Name may be written by the user.
int HostMayWrite(const char *Name);
// Opens the regular file Name for reading without waiting; its file
// descriptor, or minus the error number (ENODEV for a FIFO or a device,
// EISDIR for a folder).
int HostOpenRegular(const char *Name);
// Creates Temp, which must not exist, for the record of Name: with the bits
// of Name when that is the user's own file, else those of a new file, and
// only the owner's of them until the file is made; its file descriptor, or
// minus the error number.
int HostCreateTemp(const char *Name, const char *Temp);
// WriteInPlace of platform.h, done by the host; 0 once done.
int HostWriteInPlace(const char *Name, const unsigned char *Record, size_t Length);
// The rules that name the .mec files: NAMES_AS_GIVEN under Node, where the
// host's file system decides; in the page NAMES_WINDOWS, as the Windows
// build names them, or NAMES_DOS, as MECFORGE.COM does.
int HostNameRules(void);
}

enum { NAMES_AS_GIVEN, NAMES_WINDOWS, NAMES_DOS };

void StartRun() {}

int OpenRegularFile(const char *FileName)
{
	int fd = HostOpenRegular(FileName);

	if (fd < 0) {
		errno = -fd;
		return -1;
	}
	return fd;
}

// Each refill of the stream's buffer is a call into the host, which in the
// page reads a slice of the user's file: a large buffer makes few of them.
// A run has one design open at a time, so the buffer can be the run's own.
void BufferDesign(FILE *HMP)
{
	static char Buffer[1 << 20];

	setvbuf(HMP, Buffer, _IOFBF, sizeof Buffer);
}

int OutputIsTerminal()
{
	return HostIsTerminal();
}

void ClearScreen()
{
	if (HostConsoleClears())
		fputs("\033[H\033[2J", stdout); // home the cursor, erase the screen
}

namespace {

// Spells Text, read as Windows-1252, in UTF-8 into Out (Size bytes); returns
// the length written, or Size when it does not fit.
size_t SpellName(const char *Text, char *Out, size_t Size)
{
	size_t n = 0;
	for (const unsigned char *S = (const unsigned char *)Text; *S != '\0'; S++) {
		if (n + 4 > Size)
			return Size;
		n += PutUtf8(From1252(*S), Out + n);
	}
	Out[n] = '\0';
	return n;
}

// Text as the file system here takes it, in UTF-8, into Name (Size bytes);
// returns its length, or Size when it does not fit. Bytes that are not
// UTF-8 are read as Windows-1252, as the Windows build names its file.
size_t Spelled(const char *Text, char *Name, size_t Size)
{
	if (IsUtf8(Text)) {
		size_t Len = (size_t)snprintf(Name, Size, "%s", Text);
		return Len < Size ? Len : Size;
	}
	return SpellName(Text, Name, Size);
}

} // namespace

// The file system here takes names in UTF-8 and would read other bytes
// loosely, so a code that is not UTF-8 is read as Windows-1252, the name
// that the Windows build gives its file. A name that does not fit, ".mec"
// and all, is refused rather than cut short. The page refuses the codes
// that its rules refuse, and names a DOS file by its 8.3 name.
int MecFileName(const char *Code, char *Name, size_t Size)
{
	int Rules = HostNameRules();

	if (Rules == NAMES_DOS) {
		char Dos[DOS_NAME_SIZE];
		return DosMecName(Code, Dos, sizeof Dos) != NAME_TAKEN || Spelled(Dos, Name, Size) >= Size;
	}
	if (Rules == NAMES_WINDOWS && WindowsRefusesCode(Code) != NAME_TAKEN)
		return 1;
	size_t Len = Spelled(Code, Name, Size);
	if (Len + sizeof ".mec" > Size)
		return 1;
	memcpy(Name + Len, ".mec", sizeof ".mec");
	return 0;
}

int MayWriteFile(const char *Name)
{
	return HostMayWrite(Name);
}

int RandomBytes(unsigned char *Bytes, size_t Count)
{
	return getentropy(Bytes, Count);
}

// There are no signals here to guard the temporary file against: under
// Node an interruption ends the process where it stands.
int CreateTemp(const char *Name, const char *Temp)
{
	int fd = HostCreateTemp(Name, Temp);

	if (fd < 0) {
		errno = -fd;
		return -1;
	}
	return fd;
}

int ReplaceName(const char *Temp, const char *Name)
{
	return rename(Temp, Name);
}

void Unguard() {}

int WriteInPlace(const char *Name, const unsigned char *Record, size_t Length)
{
	return HostWriteInPlace(Name, Record, Length);
}
