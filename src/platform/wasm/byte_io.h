// Byte I/O on the C library's streams in WebAssembly, where the run has one
// thread and the stream calls take no lock.
#pragma once

#include <cstdio>

// One byte, 0 to 255, or -1 at the end of the file or after a read error,
// and -1 again on every later call, without asking the file again.
static inline int ReadByte(FILE *ReadFile)
{
	if (feof(ReadFile) || ferror(ReadFile))
		return EOF;
	return getc(ReadFile);
}

// Writes the low 8 bits of Value; EOF when the write failed.
static inline int WriteByte(int Value, FILE *fout)
{
	return putc(Value & 0xFF, fout);
}
