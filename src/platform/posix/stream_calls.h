// The stream calls of byte_io.h on POSIX. The run has one thread, so the
// unlocked forms take the byte inline from the stream's buffer, sparing a
// call and a lock check per byte. The stream's own flags answer once the
// end is met: glibc's getc takes its slowest path there, which a count of
// records announced past the end would pay for tens of thousands of times.
#pragma once

#include <cstdio>

static inline int StreamEnded(FILE *Stream)
{
	return feof_unlocked(Stream) || ferror_unlocked(Stream);
}
static inline int GetByte(FILE *Stream)
{
	return getc_unlocked(Stream);
}
static inline int PutByte(int Value, FILE *Stream)
{
	return putc_unlocked(Value, Stream);
}
