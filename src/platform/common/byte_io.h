// Byte I/O on the C library's streams, through the stream calls that
// stream_calls.h names (the system's own, or common/'s).
#pragma once

#include <cstdio>

#include "stream_calls.h"

// One byte, 0 to 255, or -1 at the end of the file or after a read error,
// and -1 again on every later call. The stream's own flags answer once the
// end is met, without asking the file again at every call.
static inline int ReadByte(FILE *ReadFile)
{
	if (STREAM_EOF(ReadFile) || STREAM_ERROR(ReadFile))
		return EOF;
	return STREAM_GETC(ReadFile);
}

// Writes the low 8 bits of Value; EOF when the write failed.
static inline int WriteByte(int Value, FILE *fout)
{
	return STREAM_PUTC(Value & 0xFF, fout);
}
