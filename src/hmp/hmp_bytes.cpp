// The byte readers: the only place where HMP input is read.
#include "hmp/hmp_reader.h"

// One byte, 0 to 255, or -1 at the end of the file or after a read error,
// and -1 again on every later call. glibc keeps the end sticky by itself;
// the Windows C library would ask the file again at every call. Elsewhere
// the run's one thread lets getc_unlocked take the byte inline from the
// stream's buffer: getc's call and lock check cost a tenth of a whole
// conversion's instructions.
static inline int readByte(FILE *ReadFile)
{
#ifdef _WIN32
	if (feof(ReadFile) || ferror(ReadFile))
		return EOF;
	return getc(ReadFile);
#else
	return getc_unlocked(ReadFile);
#endif
}

int readStringLen(char *String, FILE *ReadFile, int Len)
{
	int Count = 0;

	while (Count < Len) {
		String[Count] = (char)readByte(ReadFile);	// -1 is stored as 0xFF
		Count++;
	}
	String[Count] = '\0';
	return Count;
}

void skipBytes(FILE *ReadFile, long Count)
{
	while (Count > 0 && readByte(ReadFile) != EOF)
		Count--;
}

int readInt(FILE *ReadFile)
{
	int Low = readByte(ReadFile);
	int High = readByte(ReadFile);

	return Low + 256 * High;
}

/*
 * Four bytes, low first. The sum is kept in 32 unsigned bits and made
 * signed once, so a top byte of 0x80 or more reads as negative and a byte
 * past the end counts as -1 in its place, with no overflow.
 */
int32_t readLong(FILE *ReadFile)
{
	uint32_t Value = 0;

	for (int Shift = 0; Shift < 32; Shift += 8)
		Value += (uint32_t)readByte(ReadFile) << Shift;
	return (int32_t)Value;
}
