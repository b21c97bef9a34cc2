// The MS-DOS and BIOS services that the DOS build calls, through int 21h
// and int 10h. Registers are given and returned in their low 16 bits.
#pragma once

struct DosRegs {
	unsigned AX, BX, CX, DX, SI, DI;
};

// Calls int 21h with R and puts the returned registers back into it;
// returns 1 when DOS reports failure (carry set), with the error code in
// R.AX, and 0 otherwise.
int DosCall(DosRegs &R);

// Calls the BIOS video service, int 10h, with R.
void BiosVideo(DosRegs &R);

// The low 16 bits of a pointer into the program's one segment, as DOS
// takes addresses in DS and ES.
static inline unsigned Near(const void *Address)
{
	return (unsigned)(__UINTPTR_TYPE__)Address & 0xFFFF;
}

// The device word of handle Handle (IOCTL 4400h), or -1 when DOS knows no
// such handle. Bit 7: a device rather than a file; bit 1 with it: the
// console's output.
int DosDeviceInfo(int Handle);

enum {
	DOS_IS_DEVICE = 0x80,
	DOS_IS_CONSOLE_OUT = 0x02,
	DOS_ERROR_NO_FILE = 2,
	DOS_ERROR_ACCESS_DENIED = 5,
	DOS_ERROR_WRITE_PROTECT = 19,
};
