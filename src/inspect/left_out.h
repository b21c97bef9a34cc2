// What a conversion leaves out, by name: the items of the codes that it
// drops, the tech base that picks their meaning, the one line that sums
// them up, and the systems whose builds refuse a model code as a file name.
#pragma once

#include <cstdint>
#include <cstdio>

// The tech base that names a design's items (an HmpTech): the dropped
// TechBase word, 0 for the Inner Sphere and 1 for the Clans; for 2, mixed
// tech, the chassis's word, the first of the mixed words, which the reading
// takes as Legs. TECH_UNSAID for any other value.
int DesignTech(long TechBase, long Chassis);

// "Inner Sphere", "Clan", or "Inner Sphere or Clan".
const char *TechName(int Tech);

// Whether a table knows what Code stands for on a design of Tech (on
// either tech base for TECH_UNSAID).
int ItemKnown(uint32_t Code, int Tech);

// Writes the item that Code stands for on a design of Tech: its name, or
// for TECH_UNSAID "Inner Sphere or Clan: " and both names where they
// differ ("unknown" for one that no table knows); Json 1 escapes it for a
// JSON string. Writes nothing where ItemKnown is 0.
void PutItem(FILE *Out, uint32_t Code, int Tech, int Json);

// Whether Code, from 0x33 up, means another item on a Clan design than on
// an Inner Sphere one, whose meanings the conversion's tables follow.
int ClanMeaningDiffers(uint32_t Code);

// What one design loses, grouped for its summary line: the slot codes that
// are not recognised, the weapon records whose code has no .mec type and
// the entries past the 40th, each group of one item.
enum { LEFT_SLOT, LEFT_WEAPON, LEFT_PAST_40 };
enum { MAX_LEFT_GROUPS = 24, MAX_LEFT_RECORDS = 6 };
struct LeftOutGroup {
	int What;      // LEFT_SLOT, LEFT_WEAPON or LEFT_PAST_40
	uint32_t Code; // the slot code (its low 16 bits when named), or weapon code
	long Count;    // slots, or entries
	int Records[MAX_LEFT_RECORDS];
	long RecordCount; // records of the group, shown or not
};
struct LeftOut {
	LeftOutGroup Groups[MAX_LEFT_GROUPS];
	int Count;
	long Others; // slots and entries of groups past MAX_LEFT_GROUPS
	int Tech;    // the design's, which names the items: set before the first
};

// Counts Count slots or entries of Code, from weapon record Record (or -1),
// into the group of their item: a named slot code by its low 16 bits.
void CountLeftOut(LeftOut *List, int What, uint32_t Code, int Record, long Count);

// Writes the summary line's text without its line end: "left out: 14 slots
// of ferro-fibrous armour, 1 anti-missile system (weapon record 5)", or
// "left out: nothing". Json 1 escapes it for a JSON string.
void PutLeftOut(FILE *Out, const LeftOut &List, int Json);

// The systems whose builds write .mec files, and the program of each.
enum { SYSTEM_LINUX, SYSTEM_WINDOWS, SYSTEM_DOS, SYSTEMS };

// "mecforge on Linux", "mecforge.exe on Windows", "MECFORGE.COM on MS-DOS".
const char *SystemProgram(int System);

// Why the build of System refuses Code as the name of its .mec file, by the
// very rule that build names its file by (a NameRefusal), or 0 when it takes
// it.
int SystemRefusesCode(int System, const char *Code);
