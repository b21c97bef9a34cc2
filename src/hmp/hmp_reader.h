// Reading an HMP design file, front to back, into the global record Mech.
#pragma once

#include <cstddef>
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

// Set when the report goes to a terminal (the run asks the platform once);
// zero otherwise, and at program start.
extern int ReportToTerminal;

// Text as the report prints it: Text itself, or, when ReportToTerminal is
// set, a copy in Shown (Size bytes, cut to fit) with each control byte
// (0x00 to 0x1F, 0x7F to 0x9F) as '?', so that a design cannot send a
// terminal its commands.
const char *ReportText(const char *Text, char *Shown, size_t Size);

// HMP weapon code to weapon type; -1 for a code outside the table.
int ConvertHMPWeap(int Type);

// HMP location code to location index; 1 for a code outside the table.
int ConvertHMPLoc(int Loc);

// Location index of HMP position j + 1, for j from 0 to 7.
extern const int SlotCon[8];

// Translates one 32-bit slot code into an item; class NULLS and type 0 when
// the code is empty or not recognised.
Crits GetWeaponType(int32_t Type);

// One weapon record as the file holds it, with the entries that it added.
struct WeaponRecord {
	int Index;           // counted from 0
	uint16_t WeapNumber; // entries that the record stands for
	uint16_t WeapType;   // HMP weapon code
	uint16_t WeapLoc;    // HMP location code
	uint16_t WeapAmmo;
	uint16_t WeapU2;
	uint16_t WeapMLen; // length of the name in the file
	const char *Name;  // the name as kept: its first 39 characters
	int Added;         // entries added to Mech.Weapon
};

/*
 * A listener for what the reading passes over or drops, for a tool that
 * shows a design rather than converting it. Every member must be set; a
 * reading without a listener (mecforge's) prints its weapon lines instead.
 * Field comes before each field of the layout is read, with the weapon
 * record or location index it belongs to and the slot (or -1), so that the
 * listener can tell where the reading stands in the stream.
 */
struct ReadNotes {
	void (*Field)(void *Ctx, const char *Name, int Index, int Slot);
	// A field as the file holds it, where the record keeps it cut, in
	// another form or not at all (lengths, the dropped TechBase word, the
	// battle-force length byte, ArmourType). Text holds the bytes of the
	// lead text, and is null for the others.
	void (*Value)(void *Ctx, const char *Name, int Value, const char *Text);
	// Each weapon record, in place of its console line.
	void (*Weapon)(void *Ctx, const WeaponRecord *Record);
	// Each slot code that begins an item or an empty slot, with its
	// translation; Slot counts the block's codes before it.
	void (*SlotCode)(void *Ctx, int Loc, int Slot, int32_t Code, Crits Item);
	void *Ctx;
};

// Reads the header, armour and weapon list from the first byte of the file,
// fills Mech and prints one line per weapon record (or tells Notes of it).
// String is the scratch buffer, as long as Mech.Name. Leaves the stream at
// the first byte of the slot table.
void ReadHMPDesign(FILE *HMP, char *String, const ReadNotes *Notes = nullptr);

// Reads the critical slot table from where ReadHMPDesign stopped and stores
// each location's recognised items in Mech.Crit and Mech.CritSlot.
void ReadHMPCrits(FILE *HMP, const ReadNotes *Notes = nullptr);
