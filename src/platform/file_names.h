// The rules by which MS-DOS and Windows name, refuse and compare the files
// of model codes. The same on every build: the DOS and Windows platforms
// name their .mec files by them, and mecinfo and the page warn and group
// designs by them.
#pragma once

#include <cstddef>

// Why a system refuses a model code as a file name; 0 when it does not.
enum NameRefusal {
	NAME_TAKEN = 0,
	NAME_EMPTY,     // no name at all
	NAME_CONTROL,   // a byte below 0x20
	NAME_SPACE,     // a space, which no DOS name holds
	NAME_CHARACTER, // a character that the system refuses in a name
	NAME_DEVICE,    // the name of a device, such as CON
	NAME_NO_ROOM,   // the caller's buffer cannot hold the name
	NAME_REFUSALS
};

// What the reason says of the code, to follow "the model code":
// "holds a space", "names a device". Null for NAME_TAKEN and unknown values.
const char *NameRefusalText(int Reason);

// Room for an 8.3 name and its NUL.
const size_t DOS_NAME_SIZE = 13;

// Whether mecforge on Linux refuses Code: NAME_CHARACTER when it holds '/',
// '\' or ':', which would name a file in another folder (or, on Windows, a
// stream of one), else NAME_TAKEN. Every build refuses these before its own
// rules; on Linux they are all.
int LinuxRefusesCode(const char *Code);

/*
 * The name that MS-DOS gives the .mec file of Code, as MECFORGE.COM writes
 * it: the code's first 8 bytes with a to z upper-cased and ".MEC". Other
 * bytes stay as they are: DOS reads them in its code page, not in
 * Windows-1252, and takes them unchanged. Returns 0 with the name in Name
 * (Size bytes, at least DOS_NAME_SIZE; Name may be null to only decide), or
 * the reason that DOS refuses the code, building nothing: an empty code, a
 * control byte, a space, one of "*+,./:;<=>?[\]| (checked in the code's
 * order, the first such byte decides), or, after the cut to 8, the name of
 * one of DOS's devices.
 */
int DosMecName(const char *Code, char *Name, size_t Size);

/*
 * Whether Windows refuses "<Code>.mec" as a file name: 0 when it takes it,
 * or the reason: a control byte or one of <>:"/\|?* (the first such byte
 * decides), or a device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to
 * LPT9, and COM and LPT with the superscript digits 0xB9, 0xB2 and 0xB3),
 * in any case, alone or before a dot, with any spaces before that dot. An
 * empty code names the file ".mec", which Windows takes.
 */
int WindowsRefusesCode(const char *Code);

// Byte upper-cased in Windows-1252, as Windows compares file names: a to z,
// the accented letters 0xE0 to 0xFE but 0xF7 (the division sign), and
// s caron, oe, z caron and y diaeresis to their capitals. Others stay.
unsigned char WindowsUpper(unsigned char Byte);
