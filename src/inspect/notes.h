// The notes that a reading of an HMP design collects: what the conversion
// leaves out or may read wrongly, each with where it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "inspect/left_out.h"

enum NoteKind {
	NOTE_UNKNOWN_WEAPON, // a weapon record whose code has no .mec type
	NOTE_PAST_40,        // entries past the 40th
	NOTE_LONG_TEXT,      // a text longer than 39 characters
	NOTE_UNKNOWN_SLOT,   // a non-zero slot code that is not recognised
	NOTE_OVERRUN,        // an item running past its location's twelfth code
	NOTE_FILE_END,       // the end of the file met inside the layout
	NOTE_LEAD_TEXT,      // the first five bytes are not V5.00
	NOTE_MIXED_TECH,     // the dropped TechBase word is 2
	NOTE_SECOND_TECH,    // the dropped TechBase word is 1
	NOTE_PATCHWORK,      // ArmourType 7
	NOTE_BF_LENGTH,      // a battle-force length byte of 0, 1 or 128 and more
	NOTE_AMMO_SHOTS,     // an ammunition code whose third byte is not its State
	NOTE_CLAN_MEANING,   // a kept item whose code means another on a Clan design
	NOTE_CODE_REFUSED,   // a system whose build refuses the model code
	NOTE_CODE_EMPTY,     // an empty model code: the file is .mec
	NOTE_CODE_PAST_END,  // a model code read past the end of the file
	NOTE_KIND_COUNT
};

struct Note {
	int Kind;
	int Field;        // the reading's field that it was taken in (a ReadField)
	long Offset;      // of the field in the file
	int Record;       // weapon record, or -1
	int Loc;          // location index, or -1
	int Slot;         // code of the location block, counted from 0, or -1
	long long Value;  // the code, length or count that the note is about
	long long Value2; // a second one: entries, the table's State, an item's size
	char Text[48];    // a name, as the file holds it (cut to 47 bytes)
	int TextLen;
	int Tech; // the design's tech base (an HmpTech), which names items
};

// The kind's stable name in the JSON view ("unknown-weapon", ...).
const char *NoteKindName(int Kind);

// "warning" for layout features that may make later fields misread, else
// "note".
const char *NoteLevel(int Kind);

// Writes the note's sentence, without a line end; Json 1 escapes it for a
// JSON string.
void PutNoteMessage(FILE *Out, const Note &N, int Json);

// Writes the JSON members that only some kinds have, each with its comma:
// "item" and "tech" for a code that is left out, "system" for a refused
// model code; nothing for the others.
void PutNoteMembers(FILE *Out, const Note &N);

// The notes of one reading, at most MAX_NOTES of them kept.
enum { MAX_NOTES = 200 };
struct NoteList {
	Note Notes[MAX_NOTES];
	int Count;
	long NotKept; // notes past MAX_NOTES
	LeftOut Left; // what the conversion leaves out, all of it, for the summary
};

// Reads the HMP design In into Mech with the reading of mecforge, collecting its notes into List.
// Past the end of the file no further notes are taken: every later field takes the end-of-file
// values.
void ReadDesignNoting(FILE *In, NoteList *List);
