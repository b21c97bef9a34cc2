// The int 21h and int 10h calls. DOS keeps the upper halves of the 32-bit
// registers that the compiled code relies on, and DS and ES both point at
// the program's segment throughout.
#include "dos_calls.h"

int DosCall(DosRegs &R)
{
	bool Carry;

	asm volatile("int $0x21"
	             : "+a"(R.AX), "+b"(R.BX), "+c"(R.CX), "+d"(R.DX), "+S"(R.SI), "+D"(R.DI),
	               "=@ccc"(Carry)
	             :
	             : "memory");
	R.AX &= 0xFFFF;
	R.BX &= 0xFFFF;
	R.CX &= 0xFFFF;
	R.DX &= 0xFFFF;
	return Carry ? 1 : 0;
}

void BiosVideo(DosRegs &R)
{
	asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp" // some BIOSes change BP
	             : "+a"(R.AX), "+b"(R.BX), "+c"(R.CX), "+d"(R.DX), "+S"(R.SI), "+D"(R.DI)
	             :
	             : "memory", "cc");
	R.AX &= 0xFFFF;
	R.BX &= 0xFFFF;
	R.CX &= 0xFFFF;
	R.DX &= 0xFFFF;
}

int DosDeviceInfo(int Handle)
{
	DosRegs R = {0x4400, (unsigned)Handle, 0, 0, 0, 0};

	if (DosCall(R) != 0)
		return -1;
	return (int)R.DX;
}
