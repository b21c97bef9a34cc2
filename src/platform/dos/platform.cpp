// The platform layer on MS-DOS, over int 21h and the BIOS.
#include "platform/platform.h"
#include "platform/file_names.h"

#include <cstring>

#include "libc/dos_calls.h"

void StartRun() {}

// A device name opens the device even with an extension (CON.hmp is the
// console), so a handle that is no file is given back.
FILE *OpenDesignFile(const char *FileName)
{
	FILE *HMP = fopen(FileName, "rb");

	if (HMP != nullptr && (DosDeviceInfo(fileno(HMP)) & DOS_IS_DEVICE) != 0) {
		fclose(HMP);
		return nullptr;
	}
	return HMP;
}

namespace {

// The rows of the text screen, less one, from the BIOS data area at
// 0040:0084; 24 when the BIOS keeps none there.
unsigned LastRow()
{
	unsigned char Row;

	asm volatile("pushw %%es\n\t"
	             "movw $0x40, %%ax\n\t"
	             "movw %%ax, %%es\n\t"
	             "movb %%es:0x84, %0\n\t"
	             "popw %%es"
	             : "=q"(Row)
	             :
	             : "ax");
	return Row != 0 ? Row : 24;
}

} // namespace

// Any character device: the console, and a terminal on a serial port.
int OutputIsTerminal()
{
	int Info = DosDeviceInfo(1);

	return Info >= 0 && (Info & DOS_IS_DEVICE) != 0 ? 1 : 0;
}

// Only when standard output is the console: blanks the active page in the
// colour under the cursor and homes the cursor there.
void ClearScreen()
{
	int Info = DosDeviceInfo(1);

	if (Info < 0 || (Info & DOS_IS_DEVICE) == 0 || (Info & DOS_IS_CONSOLE_OUT) == 0)
		return;
	fflush(stdout);
	DosRegs Mode = {0x0F00, 0, 0, 0, 0, 0}; // AH columns, BH active page
	BiosVideo(Mode);
	unsigned Columns = Mode.AX >> 8;
	unsigned Page = Mode.BX & 0xFF00;
	DosRegs Colour = {0x0800, Page, 0, 0, 0, 0}; // AH attribute at the cursor
	BiosVideo(Colour);
	unsigned Attribute = Colour.AX & 0xFF00;
	DosRegs Blank = {0x0600, Attribute != 0 ? Attribute : 0x0700,
	                 0,      (LastRow() << 8) | ((Columns != 0 ? Columns : 80) - 1),
	                 0,      0};
	BiosVideo(Blank);
	DosRegs Home = {0x0200, Page, 0, 0, 0, 0};
	BiosVideo(Home);
}

// DOS names are 8.3 and upper case. DOS would cut a longer name or drop
// characters without a word, so a code that is no DOS name is refused.
int MecFileName(const char *Code, char *Name, size_t Size)
{
	return DosMecName(Code, Name, Size) != NAME_TAKEN;
}

// The attributes (4300h) tell a read-only file (bit 0) or a folder (bit 4).
int MayWriteName(const char *Name)
{
	DosRegs R = {0x4300, 0, 0, Near(Name), 0, 0};

	if (DosCall(R) != 0)
		return R.AX == DOS_ERROR_NO_FILE ? 0 : 1;
	return (R.CX & 0x11) != 0;
}

// DOS makes the unique name itself (5Ah) and appends it to the folder
// given, here the current one. Only its "access denied" says that the
// folder takes no new file (a full root folder, or a disk that is
// write-protected).
FILE *CreateTempBeside(const char *, char *Temp, size_t Size, int *FolderRefuses)
{
	*FolderRefuses = 0;
	if (Size < sizeof ".\\" + 13)
		return nullptr;
	memcpy(Temp, ".\\", sizeof ".\\");
	DosRegs R = {0x5A00, 0, 0, Near(Temp), 0, 0};
	if (DosCall(R) != 0) {
		*FolderRefuses = R.AX == DOS_ERROR_ACCESS_DENIED || R.AX == DOS_ERROR_WRITE_PROTECT;
		return nullptr;
	}
	FILE *fout = fdopen((int)R.AX, "wb");
	if (fout == nullptr) {
		DosRegs Close = {0x3E00, R.AX, 0, 0, 0, 0};
		DosCall(Close);
		remove(Temp);
	}
	return fout;
}

// DOS's rename does not replace, so the old file is deleted first: between
// the two calls the complete new record stands under its temporary name.
int MoveIntoPlace(const char *Temp, const char *Name)
{
	DosRegs Delete = {0x4100, 0, 0, Near(Name), 0, 0};

	if (DosCall(Delete) != 0 && Delete.AX != DOS_ERROR_NO_FILE)
		return 1;
	return rename(Temp, Name) != 0;
}

// DOS has no signals to guard against: a Ctrl-C that ends the run leaves
// the temporary file.
void DropTemp(const char *Temp)
{
	remove(Temp);
}

// Opened for writing (3D01h), written with one call (40h), and cut where the
// write ended by a write of no bytes, which DOS takes as the file's new end.
int WriteInPlace(const char *Name, const unsigned char *Record, size_t Length)
{
	DosRegs Open = {0x3D01, 0, 0, Near(Name), 0, 0};

	if (MayWriteName(Name) != 0 || DosCall(Open) != 0)
		return 1;
	unsigned Handle = Open.AX;
	int Failed = (DosDeviceInfo((int)Handle) & DOS_IS_DEVICE) != 0;
	if (!Failed) {
		DosRegs Write = {0x4000, Handle, (unsigned)Length, Near(Record), 0, 0};
		Failed = DosCall(Write) != 0 || Write.AX != Length;
	}
	if (!Failed) {
		DosRegs Cut = {0x4000, Handle, 0, Near(Record), 0, 0};
		Failed = DosCall(Cut) != 0;
	}
	DosRegs Close = {0x3E00, Handle, 0, 0, 0, 0};
	Failed |= DosCall(Close) != 0;
	return Failed;
}
