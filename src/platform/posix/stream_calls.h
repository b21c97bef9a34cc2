// The stream calls that byte_io.h makes on POSIX. The run has one thread,
// so the unlocked forms take the byte inline from the stream's buffer,
// sparing a call and a lock check per byte. The stream's own flags answer
// once the end is met: glibc's getc takes its slowest path there, which a
// count of records announced past the end would pay for tens of thousands
// of times.
#pragma once

#define STREAM_EOF feof_unlocked
#define STREAM_ERROR ferror_unlocked
#define STREAM_GETC getc_unlocked
#define STREAM_PUTC putc_unlocked
