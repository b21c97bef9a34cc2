// Byte I/O on the Windows C library's streams.
#pragma once

#include <cstdio>

// One byte, 0 to 255, or -1 at the end of the file or after a read error,
// and -1 again on every later call. The stream's own flags answer once the
// end is met: the Windows C library would ask the file again at every call.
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
