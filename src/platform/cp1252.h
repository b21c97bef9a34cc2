// Windows-1252, the code page that the Windows build reads a design's bytes
// in: the one table of its characters, and the one UTF-8 encoder that
// spells them, for the front ends that show or name texts in UTF-8 (the
// WebAssembly builds' file names, mecinfo, the page).
#pragma once

#include <cstddef>

// The character of Byte in Windows-1252; the five bytes that it leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the control character of
// the same number, as Windows reads them.
unsigned From1252(unsigned char Byte);

// Spells the character Point (below 0x10000) in UTF-8 into Out, which has
// room for 3 bytes; returns the number of bytes written.
size_t PutUtf8(unsigned Point, char *Out);

// Spells the Len bytes at Bytes, read as Windows-1252, in UTF-8 into Out
// (3 * Len bytes at the most, no NUL added); returns the length written.
size_t Spell1252(const char *Bytes, size_t Len, char *Out);

// The length of the well-formed UTF-8 sequence at Text (1 to 4), or 0 when
// the bytes there are none.
int Utf8Length(const unsigned char *Text);

// Whether Text is well-formed UTF-8 throughout.
int IsUtf8(const char *Text);
