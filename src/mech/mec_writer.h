// Writing the global record Mech as a .mec file.
#pragma once

#include <cstdio>

#include "mech/mech_record.h"

// Writes String and its NUL, one byte at a time: to the stream fout, or
// inside the writer into the record built in memory. Returns the number of
// characters before the NUL, or -1 when a byte could not be written.
template <typename Output> int writeString(const char *String, Output &fout);
extern template int writeString(const char *String, FILE *&fout);

// The structure bytes of locations 0 to 7 that a record of Tons tons gets:
// 3 for the head, then the row of str, clamped into the table.
void StructureBytes(int Tons, int *Bytes);

// Derives the arm values into Record and, when TechBase is above 3, the
// case values, as they go into the file.
void DeriveMecValues(rMech *Record);

// Refuses a model code that would not name a file of its own in the current
// folder: one holding '/', '\' or ':' (and on Windows a device name).
// Returns 0 when the code may name the file.
int CheckModelCode(const char *Code);

// Derives the arm and case values into Mech and writes it to
// "<model code>.mec" in the current folder. Returns 0 once the file is
// complete, 1 when the code is refused or the file cannot be written; an
// existing file of that name is then left as it was. It relies on the
// reader's limits: NumWeap at most 40 and each CritSlot at most 12, the room
// of Mech.Weapon and of a row of Mech.Crit. Where no temporary file can be
// created, an existing file that may be written is written in place, and a
// failure of that one write can leave it changed.
int SaveMech();
