// One file shown as mecinfo shows it: opened, told apart (.mec or HMP
// design), read, and put out as text or JSON.
#include "inspect/inspect.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "inspect/names.h"
#include "inspect/notes.h"
#include "inspect/show.h"
#include "mech/mec_reader.h"
#include "mech/mec_writer.h"
#include "platform/platform.h"

namespace {

// What one reading found: the record as it is (or would be) written, and
// for an HMP design its notes.
struct Shown {
	// Points into the buffer that ShowDesignFile allocates, so it is valid only until that
	// function frees it.
	const char *Path; // as opened: the argument, or it with .hmp added
	int IsMec;
	long Size;
	int Lead;
	rMech Record;
	NoteList Notes;
};

// One reading at a time; the notes make it too large for the stack.
Shown Current;

void Fail(const char *Path, const char *What)
{
	fputs("mecinfo: ", stderr);
	PutPath(stderr, Path, 0); // escaped: the name may hold controls
	fprintf(stderr, ": %s\n", What);
}

// Opens Path, or else Path.hmp, as mecforge names designs. Null with a
// message when neither is a file that can be read.
FILE *Open(const char *Path, char *Opened, size_t Size)
{
	// Opened needs room for Path, ".hmp" and the NUL; on success it holds the name that was
	// opened.
	snprintf(Opened, Size, "%s", Path);
	FILE *In = OpenDesignFile(Opened);
	if (In != nullptr)
		return In;
	// Kept before the second attempt can overwrite errno, so that the message speaks of the name
	// the user gave.
	int Error = errno;
	// snprintf returns the length it wanted to write. Size or more means that the name was cut,
	// and a cut name could open some other file.
	if ((size_t)snprintf(Opened, Size, "%s.hmp", Path) < Size &&
	    (In = OpenDesignFile(Opened)) != nullptr)
		return In;
	// Here errno comes from the second attempt. If "atlas" does not exist but "atlas.hmp" is a
	// folder, the message says folder rather than that nothing was found.
	if (Error == ENOENT && (errno == EISDIR || errno == ENODEV))
		Error = errno; // Path.hmp is there, but no regular file
	if (Error == EISDIR)
		Fail(Path, "is a folder, not a file");
	else if (Error == ENODEV)
		Fail(Path, "is no regular file");
	else
		Fail(Path, strerror(Error));
	return nullptr;
}

int EndsWithMec(const char *Path)
{
	size_t Len = strlen(Path);
	// With fewer than four characters, End would point in front of the string.
	if (Len < 4)
		return 0;
	const char *End = Path + Len - 4;
	// Setting bit 0x20 folds ASCII case: 'M' is 0x4D and becomes 0x6D, 'm'. So ".MEC" and ".Mec"
	// match as well.
	return End[0] == '.' && (End[1] | 0x20) == 'm' && (End[2] | 0x20) == 'e' &&
	       (End[3] | 0x20) == 'c';
}

long FileSize(FILE *In)
{
	// Gives -1 for a stream that cannot seek, such as a pipe. Otherwise the stream is back at its
	// first byte, where the next reader expects it.
	if (fseek(In, 0, SEEK_END) != 0)
		return -1;
	long Size = ftell(In);
	rewind(In);
	return Size;
}

// Whether the open file is a .mec file: by its name, or by its version text.
int IsMecFile(const char *Path, FILE *In)
{
	// A file shorter than ten bytes is no error: Got carries the count that was read, and the
	// rewind lets the real reading begin at byte 0.
	unsigned char Head[10];
	size_t Got = fread(Head, 1, sizeof Head, In);
	rewind(In);
	// The name alone is enough, so a file called X.mec goes to ReadMec whatever it holds, and a
	// wrong layout is reported there.
	return EndsWithMec(Path) || HasMecVersion(Head, Got);
}

// Reads the design with mecforge's own reading into the global record,
// which is kept aside and put back, and derives what the writer derives.
void ReadDesign(FILE *In, Shown &S)
{
	// Being static, this copy is shared by all calls, so two readings must not overlap.
	static rMech Saved;

	Saved = Mech;
	// The reading does not set every member, LeftArm and RightArm for instance; without the
	// clearing, values left in Mech would show up in this design.
	Mech = rMech{};
	ReadDesignNoting(In, &S.Notes);
	S.Record = Mech;
	// Mech is put back before anything is derived; the steps below work on the copy in S.Record
	// only.
	Mech = Saved;
	DeriveMecValues(&S.Record);
	// The HMP reading stores no structure values; they are worked out from the tonnage.
	StructureBytes(S.Record.Tons, S.Record.Struct);
	// Only ReadMec supplies a lead byte. Current is reused, so without this line a design would
	// show the one of a .mec file read before it.
	S.Lead = 0;
}

// --- The views. Every number is shown as the byte that the file holds.

int B(int Value)
{
	// Drops the sign and the higher bits: ammunition state 200, held as -56, shows as 200, and a
	// rear weapon's state -1 shows as 255.
	return Value & 0xFF;
}

// Must stay in the order of Values in TypeValues, as the two are paired by index alone. The names
// are also the JSON keys, so renaming one changes the output for its readers.
const char *const TypeNames[20] = {
        "EngineType", "GyroType",   "CockPitType",  "SensorType",       "MyomerType",
        "StructType", "ArmourType", "HeatSinkType", "NullSigType",      "BAPType",
        "ECMType",    "C3Type",     "AMSType",      "MASCType",         "CompType",
        "ARTType",    "CaseType",   "CaseLoc",      "RightHatchetType", "LeftHatchetType"};

// V needs room for 20 numbers, which are copied uncut; the callers pass each through B.
void TypeValues(const rMech &R, int *V)
{
	const int Values[20] = {R.EngineType,  R.GyroType,   R.CockPitType,      R.SensorType,
	                        R.MyomerType,  R.StructType, R.ArmourType,       R.HeatSinkType,
	                        R.NullSigType, R.BAPType,    R.ECMType,          R.C3Type,
	                        R.AMSType,     R.MASCType,   R.CompType,         R.ARTType,
	                        R.CaseType,    R.CaseLoc,    R.RightHatchetType, R.LeftHatchetType};
	memcpy(V, Values, sizeof Values);
}

// Keeps a null name away from printf's %s, where it would be undefined behaviour.
const char *Or(const char *Name, const char *Else)
{
	return Name != nullptr ? Name : Else;
}

void TextRecord(FILE *Out, const Shown &S)
{
	const rMech &R = S.Record;

	fprintf(Out, "  %-17s %d\n  %-17s %d\n  %-17s ", "lead byte", B(S.Lead), "TechBase",
	        B(R.TechBase), "Name");
	PutText(Out, R.Name, -1, 0);
	fprintf(Out, "\n  %-17s ", "Code");
	PutText(Out, R.Code, -1, 0);
	fputc('\n', Out);
	const char *const Basics[] = {"Type",      "Tons",    "Walk",    "Jump",
	                              "HeatSinks", "LeftArm", "RightArm"};
	const int Values[] = {R.Type, R.Tons, R.Walk, R.Jump, R.HeatSinks, R.LeftArm, R.RightArm};
	for (int k = 0; k < 7; k++)
		fprintf(Out, "  %-17s %d\n", Basics[k], B(Values[k]));
	fprintf(Out, "  %-22s %6s %9s\n", "location", "Armour", "structure");
	// All eleven places have armour, but only the first eight, 0 to 7, have a structure value; the
	// other rows end after the armour.
	for (int Loc = 0; Loc < 11; Loc++) {
		fprintf(Out, "  %2d %-19s %6d", Loc, LocationName(Loc), B(R.Armour[Loc]));
		if (Loc < 8)
			fprintf(Out, " %9d", B(R.Struct[Loc]));
		fputc('\n', Out);
	}
	int Types[20];
	TypeValues(R, Types);
	for (int k = 0; k < 20; k++)
		fprintf(Out, "  %-17s %d\n", TypeNames[k], B(Types[k]));
	fprintf(Out, "  %-17s %d\n", "NumWeap", B(R.NumWeap));
	// The loop runs on the count itself, while the line above shows its low byte. For a design the
	// reading has capped it at the room of Mech.Weapon.
	for (int i = 0; i < R.NumWeap; i++) {
		const WeaponData &W = R.Weapon[i];
		// Names are looked up by the same byte that is printed, so number and name cannot
		// disagree; a byte without a name gets the words in brackets.
		fprintf(Out, "  %4d  Type %3d %-14s Loc %3d %s\n", i, B(W.Type),
		        Or(WeaponName(B(W.Type)), "(unknown)"), B(W.Loc),
		        Or(LocationName(B(W.Loc)), "(no location)"));
	}
	for (int Loc = 0; Loc < 8; Loc++) {
		fprintf(Out, "  CritSlot %d %-14s %d\n", Loc, LocationName(Loc),
		        B(R.CritSlot[Loc]));
		// CritSlot counts items, not slots: a weapon of size 3 is one line here.
		for (int j = 0; j < R.CritSlot[Loc]; j++) {
			const Crits &C = R.Crit[Loc][j];
			// The name depends on the size too: equipment type 0 comes from HMP code 9 with size 1
			// and from code 10 with size 3.
			fprintf(Out, "  %4d  Class %3d %-10s Type %3d %-22s Size %3d  State %3d\n",
			        j, B(C.Class), Or(ClassName(B(C.Class)), "(unknown)"), B(C.Type),
			        Or(ItemName(B(C.Class), B(C.Type), B(C.Size)), "(unknown)"),
			        B(C.Size), B(C.State));
		}
	}
}

// The last argument of PutText asks for the JSON form of the text; the quotes around it are added
// here.
void JsonString(FILE *Out, const char *Text)
{
	fputc('"', Out);
	PutText(Out, Text, -1, 1);
	fputc('"', Out);
}

// "Name":"text", or "Name":null for a type that has no name.
void JsonName(FILE *Out, const char *Key, const char *Name)
{
	fprintf(Out, ",\"%s\":", Key);
	if (Name != nullptr)
		JsonString(Out, Name);
	else
		fputs("null", Out);
}

// Puts the same bytes as TextRecord into one object without a line break, since Show promises one
// line per file. JsonName writes its own leading comma, so it can only follow another member.
void JsonRecord(FILE *Out, const Shown &S)
{
	const rMech &R = S.Record;

	fprintf(Out, "{\"Lead\":%d,\"TechBase\":%d,\"Name\":", B(S.Lead), B(R.TechBase));
	JsonString(Out, R.Name);
	fputs(",\"Code\":", Out);
	JsonString(Out, R.Code);
	fprintf(Out,
	        ",\"Type\":%d,\"Tons\":%d,\"Walk\":%d,\"Jump\":%d,\"HeatSinks\":%d,"
	        "\"LeftArm\":%d,\"RightArm\":%d,\"Armour\":[",
	        B(R.Type), B(R.Tons), B(R.Walk), B(R.Jump), B(R.HeatSinks), B(R.LeftArm),
	        B(R.RightArm));
	for (int Loc = 0; Loc < 11; Loc++)
		fprintf(Out, "%s{\"Loc\":%d,\"LocName\":\"%s\",\"Value\":%d}", Loc ? "," : "", Loc,
		        LocationName(Loc), B(R.Armour[Loc]));
	fputs("],\"Structure\":[", Out);
	for (int Loc = 0; Loc < 8; Loc++)
		fprintf(Out, "%s{\"Loc\":%d,\"LocName\":\"%s\",\"Value\":%d}", Loc ? "," : "", Loc,
		        LocationName(Loc), B(R.Struct[Loc]));
	fputc(']', Out);
	int Types[20];
	TypeValues(R, Types);
	for (int k = 0; k < 20; k++)
		fprintf(Out, ",\"%s\":%d", TypeNames[k], B(Types[k]));
	fprintf(Out, ",\"NumWeap\":%d,\"Weapon\":[", B(R.NumWeap));
	for (int i = 0; i < R.NumWeap; i++) {
		const WeaponData &W = R.Weapon[i];
		fprintf(Out, "%s{\"Type\":%d", i ? "," : "", B(W.Type));
		JsonName(Out, "TypeName", WeaponName(B(W.Type)));
		fprintf(Out, ",\"Loc\":%d", B(W.Loc));
		JsonName(Out, "LocName", LocationName(B(W.Loc)));
		fputc('}', Out);
	}
	fputs("],\"CritSlot\":[", Out);
	for (int Loc = 0; Loc < 8; Loc++)
		fprintf(Out, "%s%d", Loc ? "," : "", B(R.CritSlot[Loc]));
	fputs("],\"Crit\":[", Out);
	// A location without items still gets its empty array, so the position in "Crit" remains the
	// location index.
	for (int Loc = 0; Loc < 8; Loc++) {
		fputs(Loc ? ",[" : "[", Out);
		for (int j = 0; j < R.CritSlot[Loc]; j++) {
			const Crits &C = R.Crit[Loc][j];
			fprintf(Out, "%s{\"Class\":%d", j ? "," : "", B(C.Class));
			JsonName(Out, "ClassName", ClassName(B(C.Class)));
			fprintf(Out, ",\"Type\":%d", B(C.Type));
			JsonName(Out, "TypeName", ItemName(B(C.Class), B(C.Type), B(C.Size)));
			fprintf(Out, ",\"Size\":%d,\"State\":%d}", B(C.Size), B(C.State));
		}
		fputc(']', Out);
	}
	fputs("]}", Out);
}

// A negative value means that the note has no such place and becomes null; 0 is a real record,
// location or slot and stays a number.
void JsonNumberOrNull(FILE *Out, const char *Key, long Value)
{
	if (Value >= 0)
		fprintf(Out, ",\"%s\":%ld", Key, Value);
	else
		fprintf(Out, ",\"%s\":null", Key);
}

void Show(FILE *Out, const Shown &S, int Json)
{
	const NoteList &L = S.Notes;
	const rMech &R = S.Record;

	if (!Json) {
		PutPath(Out, S.Path, 0);
		if (S.IsMec) {
			fprintf(Out, ": .mec file, %ld bytes\n", S.Size);
		} else if (CheckModelCode(R.Code) != 0) {
			fprintf(Out,
			        ": HMP design, %ld bytes, as mecforge would write it, but it "
			        "refuses the model code as a file name\n",
			        S.Size);
		} else {
			fprintf(Out, ": HMP design, %ld bytes, as mecforge writes it to ", S.Size);
			PutText(Out, R.Code, -1, 0);
			fputs(".mec\n", Out);
		}
		TextRecord(Out, S);
		// Notes and the left-out line belong to a conversion, so the text view of a .mec file ends
		// with its record.
		if (S.IsMec)
			return;
		if (L.Count == 0)
			fputs("  notes: none\n", Out);
		else
			fprintf(Out, "  notes: %ld\n", L.Count + L.NotKept);
		for (int k = 0; k < L.Count; k++) {
			const Note &N = L.Notes[k];
			fprintf(Out, "    %s at byte %ld: ", NoteLevel(N.Kind), N.Offset);
			PutNoteMessage(Out, N, 0);
			fputc('\n', Out);
		}
		if (L.NotKept > 0)
			fprintf(Out, "    and %ld more notes, not shown\n", L.NotKept);
		fputs("  ", Out);
		PutLeftOut(Out, L.Left, 0);
		fputc('\n', Out);
		return;
	}
	fputc('{', Out);
	PutJsonPath(Out, "file", S.Path);
	fprintf(Out, ",\"format\":\"%s\",\"size\":%ld,\"record\":", S.IsMec ? "mec" : "hmp",
	        S.Size);
	JsonRecord(Out, S);
	fputs(",\"notes\":[", Out);
	// For a .mec file the count is 0, so "notes" is present but empty; "left_out" appears for
	// designs only.
	for (int k = 0; k < L.Count; k++) {
		const Note &N = L.Notes[k];
		fprintf(Out, "%s{\"kind\":\"%s\",\"level\":\"%s\",\"offset\":%ld", k ? "," : "",
		        NoteKindName(N.Kind), NoteLevel(N.Kind), N.Offset);
		JsonNumberOrNull(Out, "record", N.Record);
		JsonNumberOrNull(Out, "loc", N.Loc);
		JsonNumberOrNull(Out, "slot", N.Slot);
		fprintf(Out, ",\"value\":%lld", N.Value);
		PutNoteMembers(Out, N);
		fputs(",\"message\":\"", Out);
		PutNoteMessage(Out, N, 1);
		fputs("\"}", Out);
	}
	fprintf(Out, "],\"notes_not_shown\":%ld", L.NotKept);
	if (!S.IsMec) {
		fputs(",\"left_out\":\"", Out);
		PutLeftOut(Out, L.Left, 1);
		fputc('"', Out);
	}
	fputs("}\n", Out);
}

} // namespace

// Code needs the size of Mech.Code and is meaningful only when *IsDesign comes back as 1, which
// takes a design read without error. InspectFiles relies on this before it compares codes.
int ShowDesignFile(const char *Path, FILE *Out, int Json, char *Code, int *IsDesign)
{
	// sizeof ".hmp" is 5, the NUL included: "atlas" gets 10 bytes, just enough for "atlas.hmp".
	size_t Room = strlen(Path) + sizeof ".hmp";
	char *Opened = (char *)malloc(Room);
	*IsDesign = 0;
	if (Opened == nullptr) {
		Fail(Path, "out of memory");
		return INSPECT_FAILED;
	}
	FILE *In = Open(Path, Opened, Room);
	if (In == nullptr) {
		free(Opened);
		return INSPECT_FAILED;
	}
	Shown &S = Current;
	S.Path = Opened;
	S.Size = FileSize(In);
	if (S.Size < 0) {
		Fail(Opened, "is no regular file: it cannot be read from its start again");
		fclose(In);
		free(Opened);
		return INSPECT_FAILED;
	}
	S.IsMec = IsMecFile(Opened, In);
	// Resetting the two counts is enough to drop the notes of the file before, as Show reads no
	// entry from Count on. A .mec file needs it too, since its JSON also goes through them.
	S.Notes.Count = 0;
	S.Notes.NotKept = 0;
	int Status = INSPECT_OK;
	if (S.IsMec) {
		MecFault Fault;
		if (ReadMec(In, &S.Record, &S.Lead, &Fault) != 0) {
			Fail(Opened, Fault.Message);
			Status = INSPECT_FAILED;
		}
	} else {
		ReadDesign(In, S);
		memcpy(Code, S.Record.Code, sizeof S.Record.Code);
		*IsDesign = 1;
	}
	// The HMP byte readers treat a failed read like the end of the file and fill in values, so
	// only the stream's error flag tells a broken reading from a short design. ReadMec reports its
	// faults itself.
	if (!S.IsMec && ferror(In)) {
		Fail(Opened, "cannot be read to its end");
		Status = INSPECT_FAILED;
		*IsDesign = 0;
	}
	fclose(In);
	// Nothing reaches Out before the reading has succeeded, so a failed file leaves no partial
	// record, only its message on stderr.
	if (Status == INSPECT_OK)
		Show(Out, S, Json);
	// Freed only after Show, which still prints S.Path from this buffer.
	free(Opened);
	return Status;
}

int InspectFile(const char *Path, FILE *Out, int Json)
{
	// Both results are needed only to compare several designs, so they are dropped here.
	char Code[sizeof Mech.Code];
	int IsDesign;

	return ShowDesignFile(Path, Out, Json, Code, &IsDesign);
}
