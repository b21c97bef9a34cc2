// A first-fit allocator over the memory between the end of the program and
// the stack. Blocks lie in address order, each behind a header; a freed
// block is joined with the free blocks that follow it.
#include <cstdint>
#include <cstdlib>

#include "crt.h"

namespace {

struct Block {
	Block *Next; // the block above, or null for the topmost
	size_t Size; // bytes after the header
	int Used;
};

const size_t ALIGN = sizeof(Block *);

Block *First;
Block *Last;
char *HeapTop;
char *HeapEnd;

} // namespace

void DosHeapInit(char *Start, char *End)
{
	uintptr_t At = ((uintptr_t)Start + ALIGN - 1) & ~(uintptr_t)(ALIGN - 1);

	HeapTop = (char *)At;
	HeapEnd = End > HeapTop ? End : HeapTop;
}

extern "C" {

void *malloc(size_t Size)
{
	Size = (Size + ALIGN - 1) & ~(ALIGN - 1);
	for (Block *B = First; B != nullptr; B = B->Next) {
		if (B->Used || B->Size < Size)
			continue;
		if (B->Size >= Size + sizeof(Block) + ALIGN) {
			Block *Rest = (Block *)((char *)(B + 1) + Size);
			Rest->Next = B->Next;
			Rest->Size = B->Size - Size - sizeof(Block);
			Rest->Used = 0;
			if (Last == B)
				Last = Rest;
			B->Next = Rest;
			B->Size = Size;
		}
		B->Used = 1;
		return B + 1;
	}
	if (Size > (size_t)(HeapEnd - HeapTop) ||
	    (size_t)(HeapEnd - HeapTop) - Size < sizeof(Block))
		return nullptr;
	Block *B = (Block *)HeapTop;
	B->Next = nullptr;
	B->Size = Size;
	B->Used = 1;
	HeapTop += sizeof(Block) + Size;
	if (Last != nullptr)
		Last->Next = B;
	else
		First = B;
	Last = B;
	return B + 1;
}

void free(void *Memory)
{
	if (Memory == nullptr)
		return;
	Block *B = (Block *)Memory - 1;
	B->Used = 0;
	while (B->Next != nullptr && !B->Next->Used) {
		if (Last == B->Next)
			Last = B;
		B->Size += sizeof(Block) + B->Next->Size;
		B->Next = B->Next->Next;
	}
}

} // extern "C"
