// Byte I/O on the DOS build's own streams: getc and putc take the byte
// from the stream's buffer inline.
#pragma once

#include <cstdio>

// One byte, 0 to 255, or -1 at the end of the file or after a read error,
// and -1 again on every later call.
static inline int ReadByte(FILE *ReadFile)
{
	return getc(ReadFile);
}

// Writes the low 8 bits of Value; EOF when the write failed.
static inline int WriteByte(int Value, FILE *fout)
{
	return putc(Value & 0xFF, fout);
}
