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

// What a listener hears of the reading: each field of the layout as the
// reading reaches it, in the order of the file, then the places in the
// weapon list and the slot table.
enum ReadField {
	FIELD_LEAD_TEXT,
	FIELD_FIRST_BLOCK,
	FIELD_NAME_LENGTH,
	FIELD_NAME,
	FIELD_CODE_LENGTH,
	FIELD_CODE,
	FIELD_YEAR,
	FIELD_LEVEL,
	FIELD_COST,
	FIELD_BF_BLOCK,
	FIELD_BF_TEXT,
	FIELD_TECH_BASE,
	FIELD_LEGS,
	FIELD_IS_TYPE,
	FIELD_ENGINE_RATING,
	FIELD_ENGINE_TYPE,
	FIELD_WALK,
	FIELD_JUMP,
	FIELD_HEAT_SINKS,
	FIELD_HEAT_SINK_TYPE,
	FIELD_ARMOUR_TYPE,
	FIELD_ARMOUR_GROUP, // Index: the group, from 1
	FIELD_ARMOUR_VALUE, // Index: the value, from 9
	FIELD_MYOMER_TYPE,
	FIELD_NUM_WEAP,
	FIELD_WEAPON_RECORD,     // Index: the record, from 0
	FIELD_SLOT_CODE,         // Index: the location index; Slot: the code in its block
	FIELD_CONTINUATION_CODE, // likewise
	FIELD_COUNT
};

// The field's label, as notes name it: "Name", "armour group", "slot code".
const char *ReadFieldName(int Field);

// Places inside fields, in bytes, for a listener that notes them.
enum {
	HMP_LENGTH_BYTES = 2,    // a text's length field, in front of the text
	HMP_BF_LENGTH_BYTE = 22, // the text length byte inside the battle-force block
	HMP_WEAPON_WORDS = 12,   // a weapon record's six words, in front of its name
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
	void (*Field)(void *Ctx, ReadField Field, int Index, int Slot);
	// A field as the file holds it, where the record keeps it cut, in
	// another form or not at all: the two text lengths, FIELD_TECH_BASE
	// (the dropped word), FIELD_LEGS (which a mixed-tech file holds its
	// chassis's tech in), FIELD_BF_BLOCK (its length byte, as signed) and
	// FIELD_ARMOUR_TYPE. Text holds the bytes of FIELD_LEAD_TEXT, and is
	// null for the others.
	void (*Value)(void *Ctx, ReadField Field, int Value, const char *Text);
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
