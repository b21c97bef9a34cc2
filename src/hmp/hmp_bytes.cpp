// The byte readers, the only place where HMP input is read, and the form in
// which the report shows a text read from the design.
#include "byte_io.h"
#include "hmp/hmp_reader.h"

/*
 * Every byte from the end of the file on reads as -1, stored as 0xFF; once
 * the end is met, the rest of the text is filled in without asking the
 * stream again, so that a text announced wholly past the end costs no more
 * than the one read that finds it.
 */
int readStringLen(char *String, FILE *ReadFile, int Len)
{
	int Count = 0;

	for (int Byte; Count < Len && (Byte = ReadByte(ReadFile)) != EOF; Count++)
		String[Count] = (char)Byte;
	for (; Count < Len; Count++)
		String[Count] = (char)EOF; // 0xFF
	String[Count] = '\0';
	return Count;
}

void skipBytes(FILE *ReadFile, long Count)
{
	while (Count > 0 && ReadByte(ReadFile) != EOF)
		Count--;
}

int readInt(FILE *ReadFile)
{
	int Low = ReadByte(ReadFile);
	int High = ReadByte(ReadFile);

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
		Value += (uint32_t)ReadByte(ReadFile) << Shift;
	return (int32_t)Value;
}

int ReportToTerminal;

/*
 * A terminal takes a control byte as part of a command (ESC starts one, and
 * 0x80 to 0x9F are the one-byte forms of such commands), so there each one
 * shows as '?'. Elsewhere the text goes out as the file holds it.
 */
const char *ReportText(const char *Text, char *Shown, size_t Size)
{
	if (!ReportToTerminal || Size == 0)
		return Text;
	size_t k = 0;
	for (; Text[k] != '\0' && k + 1 < Size; k++) {
		unsigned char Byte = (unsigned char)Text[k];
		Shown[k] = Byte < 0x20 || (Byte >= 0x7F && Byte <= 0x9F) ? '?' : (char)Byte;
	}
	Shown[k] = '\0';
	return Shown;
}
