// Reading an HMP design file, front to back, into the global record Mech.
#pragma once

#include <cstdint>
#include <cstdio>

#include "mech/mech_record.h"

// Reads Len bytes into String and adds a NUL; returns the count stored. The
// buffer needs room for Len + 1 characters. A byte past the end of the file
// is stored as 0xFF; Len 0 or below reads nothing and returns 0.
int readStringLen(char *String, FILE *ReadFile, int Len);

// Reads and drops Count bytes (none when Count is 0 or below). Stops at the
// end of the file, where every further byte would read as -1 anyway.
void skipBytes(FILE *ReadFile, long Count);

// One little-endian unsigned 16-bit value. A missing byte counts as -1 in
// the sum: -257 wholly past the end, b - 256 with one byte b left.
int readInt(FILE *ReadFile);

// One little-endian signed 32-bit value; -16843009 wholly past the end.
int32_t readLong(FILE *ReadFile);

// HMP weapon code to weapon type; -1 for a code outside the table.
int ConvertHMPWeap(int Type);

// HMP location code to location index; 1 for a code outside the table.
int ConvertHMPLoc(int Loc);

// Location index of HMP position j + 1, for j from 0 to 7.
extern const int SlotCon[8];

// Translates one 32-bit slot code into an item; class NULLS and type 0 when
// the code is empty or not recognised.
Crits GetWeaponType(int32_t Type);

// Reads the header, armour and weapon list from the first byte of the file,
// fills Mech and prints one line per weapon record. String is the scratch
// buffer, as long as Mech.Name. Leaves the stream at the first byte of the
// slot table.
void ReadHMPDesign(FILE *HMP, char *String);

// Reads the critical slot table from where ReadHMPDesign stopped and stores
// each location's recognised items in Mech.Crit and Mech.CritSlot.
void ReadHMPCrits(FILE *HMP);
