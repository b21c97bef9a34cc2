// Byte I/O on POSIX streams. The run has one thread, so the unlocked forms
// take the byte inline from the stream's buffer, sparing a call and a lock
// check per byte.
#pragma once

#include <cstdio>

// One byte, 0 to 255, or -1 at the end of the file or after a read error,
// and -1 again on every later call. The stream's own flags answer once the
// end is met: glibc's getc takes its slowest path there, which a count of
// records announced past the end would pay for tens of thousands of times.
static inline int ReadByte(FILE *ReadFile)
{
	if (feof_unlocked(ReadFile) || ferror_unlocked(ReadFile))
		return EOF;
	return getc_unlocked(ReadFile);
}

// Writes the low 8 bits of Value; EOF when the write failed.
static inline int WriteByte(int Value, FILE *fout)
{
	return putc_unlocked(Value & 0xFF, fout);
}
