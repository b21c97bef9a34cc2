// The byte readers: the only place where HMP input is read.
#include "hmp/hmp_reader.h"

// One byte, 0 to 255, or -1 at the end of the file or after a read error,
// and -1 again on every later call. The stream's own flags answer once the
// end is met: the Windows C library would ask the file again at every call,
// and glibc's getc takes its slowest path there, which a count of records
// announced past the end would pay for tens of thousands of times. The run
// has one thread, so elsewhere the unlocked forms take the byte inline from
// the stream's buffer, sparing a call and a lock check per byte.
static inline int readByte(FILE *ReadFile)
{
#ifdef _WIN32
	if (feof(ReadFile) || ferror(ReadFile))
		return EOF;
	return getc(ReadFile);
#else
	if (feof_unlocked(ReadFile) || ferror_unlocked(ReadFile))
		return EOF;
	return getc_unlocked(ReadFile);
#endif
}

/*
 * Every byte from the end of the file on reads as -1, stored as 0xFF; once
 * the end is met, the rest of the text is filled in without asking the
 * stream again, so that a text announced wholly past the end costs no more
 * than the one read that finds it.
 */
int readStringLen(char *String, FILE *ReadFile, int Len)
{
	int Count = 0;

	for (int Byte; Count < Len && (Byte = readByte(ReadFile)) != EOF; Count++)
		String[Count] = (char)Byte;
	for (; Count < Len; Count++)
		String[Count] = (char)EOF; // 0xFF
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
