// Reading a .mec file back: the layout that SaveMech writes, every byte
// checked.
#pragma once

#include <cstddef>
#include <cstdio>

#include "mech/mech_record.h"

// Where and how a file breaks the layout.
struct MecFault {
	long Offset;       // the byte at which it breaks
	char Message[200]; // "byte 57 should close the first section (0x7F) but is 0x12"
};

// Whether the first Len bytes of a file (10 or more) hold the version text
// and its NUL at bytes 2 to 9.
int HasMecVersion(const unsigned char *Head, size_t Len);

/*
 * Reads a .mec file from its first byte to its end into Record, which is
 * cleared first. Numbers are kept as their bytes, 0 to 255; Lead gets byte
 * 0 and Record->Struct[0] to [7] the eight structure bytes. Returns 0 when
 * the file follows the layout to its last byte, 1 with Fault filled when it
 * does not: cut short, a fixed byte or a section marker wrong, a count too
 * large for the record, a text without its NUL, or bytes after the end.
 */
int ReadMec(FILE *In, rMech *Record, int *Lead, MecFault *Fault);
