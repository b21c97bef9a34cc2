// NOWRITE.COM: NOWRITE PROGRAM WORD runs PROGRAM WORD with its standard
// output on a handle that may only be read (its own file, opened for
// reading), and ends with PROGRAM's status. Every write of the report then
// fails, as on a full disk, which DOSBox cannot give.
#include <cstdio>
#include <cstring>

#include "libc/dos_calls.h"

extern "C" {
// The stack pointer across the EXEC call, which need not keep it.
unsigned ExecSavedEsp;
}

namespace {

struct ExecBlock {
	unsigned short Environment; // 0: a copy of ours
	unsigned short TailOffset, TailSegment;
	unsigned short Fcb1Offset, Fcb1Segment;
	unsigned short Fcb2Offset, Fcb2Segment;
} __attribute__((packed));

unsigned Segment()
{
	unsigned short Cs;
	asm("movw %%cs, %0" : "=r"(Cs));
	return Cs;
}

// Loads and runs Path (4B00h); returns 1 when DOS could not start it.
int Exec(const char *Path, ExecBlock *Block)
{
	unsigned Ax = 0x4B00;
	bool Carry;

	asm volatile("pushl %%ebp\n\t"
	             "pushw %%ds\n\t"
	             "pushw %%es\n\t"
	             "movl %%esp, %%cs:ExecSavedEsp\n\t"
	             "int $0x21\n\t"
	             "movw %%cs, %%bx\n\t"
	             "movw %%bx, %%ss\n\t"
	             "movl %%cs:ExecSavedEsp, %%esp\n\t"
	             "popw %%es\n\t"
	             "popw %%ds\n\t"
	             "popl %%ebp"
	             : "+a"(Ax), "=@ccc"(Carry), "+b"(Block)
	             : "d"(Near(Path))
	             : "ecx", "esi", "edi", "memory");
	return Carry ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 3)
		return 100;
	static char Tail[128];
	size_t Len = strlen(argv[2]);
	Tail[0] = (char)(Len + 1);
	Tail[1] = ' ';
	memcpy(Tail + 2, argv[2], Len);
	Tail[Len + 2] = '\r';

	DosRegs Open = {0x3D00, 0, 0, Near("C:\\NOWRITE.COM"), 0, 0};
	if (DosCall(Open) != 0)
		return 101;
	DosRegs Dup = {0x4600, Open.AX, 1, 0, 0, 0};   // handle 1 becomes the read-only file
	DosRegs Shrink = {0x4A00, 0x1000, 0, 0, 0, 0}; // keep our 64 KB, give the rest
	if (DosCall(Dup) != 0 || DosCall(Shrink) != 0)
		return 102;

	unsigned Seg = Segment();
	static ExecBlock Block;
	Block = {0,    (unsigned short)Near(Tail), (unsigned short)Seg, 0x5C, (unsigned short)Seg,
	         0x6C, (unsigned short)Seg};
	if (Exec(argv[1], &Block) != 0)
		return 103;
	DosRegs Status = {0x4D00, 0, 0, 0, 0, 0};
	DosCall(Status);
	return (int)(Status.AX & 0xFF);
}
