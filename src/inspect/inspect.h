// Showing what a .mec file holds, and what the conversion of an HMP design
// keeps and leaves out, as text or as one JSON line per file.
#pragma once

#include <cstdio>

// Statuses of one file, and of a run over several.
enum { INSPECT_OK = 0, INSPECT_FAILED = 2 };

// Why a file could not be shown.
enum InspectFault {
	FAULT_NONE,
	FAULT_NO_MEMORY,   // no room for the name of the file to open
	FAULT_CANNOT_OPEN, // neither the name nor the name with .hmp opens
	FAULT_FOLDER,      // the name is a folder
	FAULT_NOT_REGULAR, // a file that cannot be read from its start again
	FAULT_BROKEN_MEC,  // a .mec file that breaks the layout
	FAULT_CANNOT_READ, // a read of the design failed before its end
};

// A failure, for the caller to tell: File, then what is wrong with it.
struct InspectFailure {
	InspectFault Code;
	const char *File;  // as given, or with .hmp added, kept until the next call
	                   // (out of memory, the caller's own Path)
	char Message[200]; // "is a folder, not a file", "byte 53 should ..."
};

/*
 * Shows one file, as mecinfo does for one FILE argument: a .mec file (a name
 * ending in .mec, or bytes 2 to 9 holding its version text) decoded field by
 * field, any other file read as an HMP design (Path, or else Path.hmp) with
 * the notes of its reading; nothing is written but Out. Json 0 gives the
 * text view, 1 one JSON object on one line. Returns INSPECT_OK, or
 * INSPECT_FAILED with Failure filled (when it is not null) when the file
 * cannot be opened or is a .mec file that breaks the layout; nothing is
 * shown of it then. The global Mech is saved before and restored after, so
 * a conversion may follow in the same process.
 */
int InspectFile(const char *Path, FILE *Out, int Json, InspectFailure *Failure = nullptr);

/*
 * Shows Count files in turn, as InspectFile does, then notes the groups of
 * HMP designs among them whose .mec files would replace each other: the
 * same model code, the same code in another case (Windows), the same 8.3
 * name (DOS). Each failure goes to Tell (when it is not null) as it
 * happens, File null for one that concerns no file. Returns INSPECT_OK when
 * every file was shown, else INSPECT_FAILED.
 */
int InspectFiles(const char *const *Paths, int Count, FILE *Out, int Json,
                 void (*Tell)(const InspectFailure &Failure) = nullptr);
