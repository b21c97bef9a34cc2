// The stream calls of byte_io.h where the run has one thread and the C
// library's calls take no lock, or there are no others (Windows,
// WebAssembly).
#pragma once

#include <cstdio>

static inline int StreamEnded(FILE *Stream)
{
	return feof(Stream) || ferror(Stream);
}
static inline int GetByte(FILE *Stream)
{
	return getc(Stream);
}
static inline int PutByte(int Value, FILE *Stream)
{
	return putc(Value, Stream);
}
