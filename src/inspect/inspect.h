// Showing what a .mec file holds, and what the conversion of an HMP design
// keeps and leaves out, as text or as one JSON line per file.
#pragma once

#include <cstdio>

// Statuses of one file, and of a run over several.
enum { INSPECT_OK = 0, INSPECT_FAILED = 2 };

/*
 * Shows one file, as mecinfo does for one FILE argument: a .mec file (a name
 * ending in .mec, or bytes 2 to 9 holding its version text) decoded field by
 * field, any other file read as an HMP design (Path, or else Path.hmp) with
 * the notes of its reading; nothing is written but Out. Json 0 gives the
 * text view, 1 one JSON object on one line. Messages go to stderr, prefixed
 * "mecinfo: ". Returns INSPECT_OK, or INSPECT_FAILED when the file cannot
 * be opened or is a .mec file that breaks the layout. The global Mech is
 * saved before and restored after, so a conversion may follow in the same
 * process.
 */
int InspectFile(const char *Path, FILE *Out, int Json);

/*
 * Shows Count files in turn, as InspectFile does, then notes the groups of
 * HMP designs among them whose .mec files would replace each other: the
 * same model code, the same code in another case (Windows), the same 8.3
 * name (DOS). Returns INSPECT_OK when every file was shown, else
 * INSPECT_FAILED.
 */
int InspectFiles(const char *const *Paths, int Count, FILE *Out, int Json);
