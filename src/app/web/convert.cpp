// The page's conversions: many runs of mecforge in one WebAssembly instance,
// each in the worker's folder, as `mecforge <stem>` would run there, and
// mecinfo's view of each design. Every run starts as a fresh process does:
// Mech all zero and standard output with no error and nothing held back.
#include <cstdio>

#include "app/mecforge/run.h"
#include "inspect/inspect.h"
#include "inspect/names.h"
#include "mech/mec_writer.h"
#include "mech/mech_record.h"
#include "platform/cp1252.h"
#include "platform/file_names.h"
#include "platform/platform.h"

namespace {

// The name of the last run's .mec file in the folder, empty when its model
// code names none.
char MecName[3 * sizeof Mech.Code + 8];

} // namespace

extern "C" {

// Converts <Stem>.hmp in the current folder; returns the exit status. The
// report goes to standard output, flushed before the return.
int ConvertDesign(const char *Stem)
{
	char Program[] = "mecforge";
	char *Argv[] = {Program, const_cast<char *>(Stem), nullptr};

	Mech = rMech{};
	clearerr(stdout);
	int Status = MecforgeRun(2, Argv);
	fflush(stdout);
	if (CheckModelCode(Mech.Code) != 0 || MecFileName(Mech.Code, MecName, sizeof MecName) != 0)
		MecName[0] = '\0';
	return Status;
}

// The model code of the last run, as the record holds its bytes.
const char *LastModelCode(void)
{
	return Mech.Code;
}

// The last run's model code upper-cased as Windows compares file names:
// two codes of one such name write one file there.
const char *LastCodeOnWindows(void)
{
	static char Folded[sizeof Mech.Code];
	size_t k = 0;

	for (; k + 1 < sizeof Folded && Mech.Code[k] != '\0'; k++)
		Folded[k] = (char)WindowsUpper((unsigned char)Mech.Code[k]);
	Folded[k] = '\0';
	return Folded;
}

// The file name that the last run's .mec has in the folder.
const char *LastMecName(void)
{
	return MecName;
}

// mecinfo's view of the file Path, the record and its notes, as one JSON
// line on standard output; returns its status. A file that cannot be shown
// gets in its place the line {"file":"X.hmp","error":"what is wrong"}, the
// words that mecinfo puts after "mecinfo: X.hmp: ".
int InspectDesign(const char *Path)
{
	InspectFailure Failure;

	clearerr(stdout);
	int Status = InspectFile(Path, stdout, 1, &Failure);
	if (Status != INSPECT_OK) {
		fputs("{\"file\":\"", stdout);
		PutPath(stdout, Failure.File, 1);
		fputs("\",\"error\":\"", stdout);
		PutPath(stdout, Failure.Message, 1);
		fputs("\"}\n", stdout);
	}
	fflush(stdout);
	return Status;
}

// Spells the Len bytes at Bytes, read as Windows-1252, in UTF-8 at Out
// (room for 3 * Len bytes); returns the length. The page names a .mec as the
// Windows build does, and shows texts that are no UTF-8, by it.
size_t Text1252(const char *Bytes, size_t Len, char *Out)
{
	return Spell1252(Bytes, Len, Out);
}
}
