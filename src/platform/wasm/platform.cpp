// The platform layer in WebAssembly. One build runs as a command under Node,
// on the real files of the current folder; another runs in the page's
// worker, on a folder in memory. The few answers that differ between the two
// come from the host script that the build links in (node_host.js or
// page_host.js beside this file).
#include "platform/platform.h"
#include "platform/cp1252.h"
#include "platform/file_names.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
// 1 when standard output is a terminal that can place the cursor.
int HostConsoleClears(void);
// 1 when standard output is a terminal of any kind.
int HostIsTerminal(void);
// 1 when the existing file Name may be written by the user.
int HostMayWrite(const char *Name);
// The rules that name the .mec files: NAMES_AS_GIVEN under Node, where the
// host's file system decides; in the page NAMES_WINDOWS, as the Windows
// build names them, or NAMES_DOS, as MECFORGE.COM does.
int HostNameRules(void);
}

enum { NAMES_AS_GIVEN, NAMES_WINDOWS, NAMES_DOS };

void StartRun() {}

// Each refill of the stream's buffer is a call into the host, which in the
// page reads a slice of the user's file: a large buffer makes few of them.
// A run has one design open at a time, so the buffer can be the run's own.
FILE *OpenDesignFile(const char *FileName)
{
	static char Buffer[1 << 20];
	FILE *HMP = fopen(FileName, "rb");
	struct stat Info;

	if (HMP != nullptr && (fstat(fileno(HMP), &Info) != 0 || S_ISDIR(Info.st_mode))) {
		fclose(HMP);
		return nullptr;
	}
	if (HMP != nullptr)
		setvbuf(HMP, Buffer, _IOFBF, sizeof Buffer);
	return HMP;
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

// Length of the well-formed UTF-8 sequence at S, 0 when there is none.
int Utf8Length(const unsigned char *S)
{
	unsigned char C = S[0];
	int Len = 0;
	if (C < 0x80)
		Len = 1;
	else if (C >= 0xC2 && C <= 0xDF)
		Len = 2;
	else if (C >= 0xE0 && C <= 0xEF)
		Len = 3;
	else if (C >= 0xF0 && C <= 0xF4)
		Len = 4;
	for (int k = 1; k < Len; k++)
		if ((S[k] & 0xC0) != 0x80)
			return 0;
	if ((C == 0xE0 && S[1] < 0xA0) || (C == 0xED && S[1] > 0x9F) ||
	    (C == 0xF0 && S[1] < 0x90) || (C == 0xF4 && S[1] > 0x8F))
		return 0; // overlong, a surrogate or past U+10FFFF
	return Len;
}

int IsUtf8(const char *Text)
{
	const unsigned char *S = (const unsigned char *)Text;
	while (*S != '\0') {
		int Len = Utf8Length(S);
		if (Len == 0)
			return 0;
		S += Len;
	}
	return 1;
}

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

} // namespace

namespace {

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

int MayWriteName(const char *Name)
{
	struct stat Info;

	if (stat(Name, &Info) != 0)
		return errno == ENOENT ? 0 : 1;
	if (S_ISDIR(Info.st_mode))
		return 1;
	return !HostMayWrite(Name);
}

namespace {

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

// There are no signals here to guard the temporary file against: under
// Node an interruption ends the process where it stands.
FILE *CreateTempBeside(const char *Name, char *Temp, size_t Size)
{
	int Mode = PermissionsOf(Name);

	for (int Try = 0; Try < 100; Try++) {
		snprintf(Temp, Size, "%s.%d.tmp", Name, Try);
		int fd = open(Temp, O_WRONLY | O_CREAT | O_EXCL, 0666); // less the umask
		if (fd >= 0) {
			// Where this fails, the bits of a new file stay.
			if (Mode >= 0)
				fchmod(fd, (mode_t)Mode);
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

void DropTemp(const char *Temp)
{
	remove(Temp);
}

// A symbolic link is looked at itself, never followed, and then refused.
int WriteInPlace(const char *Name, const unsigned char *Record, size_t Length)
{
	struct stat Info;

	if (lstat(Name, &Info) != 0 || !S_ISREG(Info.st_mode) || !HostMayWrite(Name))
		return 1;
	int fd = open(Name, O_WRONLY);
	if (fd < 0)
		return 1;
	int Failed = fstat(fd, &Info) != 0 || !S_ISREG(Info.st_mode);
	if (!Failed)
		Failed = write(fd, Record, Length) != (ssize_t)Length ||
		         ftruncate(fd, (off_t)Length) != 0;
	Failed |= close(fd) != 0;
	return Failed;
}
