// One file shown as mecinfo shows it: opened, told apart (.mec or HMP
// design), read, and put out as text or JSON.
#include "inspect/inspect.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "inspect/names.h"
#include "inspect/notes.h"
#include "inspect/show.h"
#include "mech/mec_layout.h"
#include "mech/mec_reader.h"
#include "mech/mec_writer.h"
#include "platform/platform.h"

namespace {

// What one reading found: the record as it is (or would be) written, and
// for an HMP design its notes.
struct Shown {
	const char *Path; // as opened: the argument, or it with .hmp added
	int IsMec;
	long Size;
	int Lead;
	rMech Record;
	NoteList Notes;
};

// One reading at a time; the notes make it too large for the stack.
Shown Current;

// Fills in the failure, if the caller takes it, and gives INSPECT_FAILED.
int Fail(InspectFailure *Failure, InspectFault Code, const char *File, const char *What)
{
	if (Failure != nullptr) {
		Failure->Code = Code;
		Failure->File = File;
		snprintf(Failure->Message, sizeof Failure->Message, "%s", What);
	}
	return INSPECT_FAILED;
}

// Opens Path, or else Path.hmp, as mecforge names designs. Null with the
// failure when neither is a file that can be read; a missing Path where
// Path.hmp is a folder or no regular file is told of Path.hmp.
FILE *Open(const char *Path, char *Opened, size_t Size, InspectFailure *Failure)
{
	snprintf(Opened, Size, "%s", Path);
	FILE *In = OpenDesignFile(Opened);
	if (In != nullptr)
		return In;
	int Error = errno;
	int WithHmp = (size_t)snprintf(Opened, Size, "%s.hmp", Path) < Size;
	if (WithHmp && (In = OpenDesignFile(Opened)) != nullptr)
		return In;
	if (WithHmp && Error == ENOENT && (errno == EISDIR || errno == ENODEV))
		Error = errno; // Path.hmp is there, but no regular file: the failure names it
	else
		snprintf(Opened, Size, "%s", Path); // the failure names Path
	if (Error == EISDIR)
		Fail(Failure, FAULT_FOLDER, Opened, "is a folder, not a file");
	else if (Error == ENODEV)
		Fail(Failure, FAULT_NOT_REGULAR, Opened, "is no regular file");
	else
		Fail(Failure, FAULT_CANNOT_OPEN, Opened, strerror(Error));
	return nullptr;
}

int EndsWithMec(const char *Path)
{
	size_t Len = strlen(Path);
	if (Len < 4)
		return 0;
	const char *End = Path + Len - 4;
	return End[0] == '.' && (End[1] | 0x20) == 'm' && (End[2] | 0x20) == 'e' &&
	       (End[3] | 0x20) == 'c';
}

long FileSize(FILE *In)
{
	if (fseek(In, 0, SEEK_END) != 0)
		return -1;
	long Size = ftell(In);
	rewind(In);
	return Size;
}

// Whether the open file is a .mec file: by its name, or by its version text.
int IsMecFile(const char *Path, FILE *In)
{
	unsigned char Head[10];
	size_t Got = fread(Head, 1, sizeof Head, In);
	rewind(In);
	return EndsWithMec(Path) || HasMecVersion(Head, Got);
}

// Reads the design with mecforge's own reading into the global record,
// which is kept aside and put back, and derives what the writer derives.
void ReadDesign(FILE *In, Shown &S)
{
	static rMech Saved;

	Saved = Mech;
	Mech = rMech{};
	ReadDesignNoting(In, &S.Notes);
	S.Record = Mech;
	Mech = Saved;
	DeriveMecValues(&S.Record);
	StructureBytes(S.Record.Tons, S.Record.Struct);
	S.Lead = 0;
}

// --- The views. Every number is shown as the byte that the file holds.

int B(int Value)
{
	return Value & 0xFF;
}

const char *Or(const char *Name, const char *Else)
{
	return Name != nullptr ? Name : Else;
}

// The byte of a one-byte field as the record holds it.
int ByteOf(const Shown &S, const MecField &F)
{
	return B(F.Kind == MEC_LEAD ? S.Lead : S.Record.*F.Byte);
}

// Whether the field holds one byte per location.
int ByLocation(const MecField &F)
{
	return F.Kind == MEC_LOCATIONS || F.Kind == MEC_STRUCTURE;
}

// The fields of locations from MecFields[First] on, as one table of a row
// per location and a column per field; returns the fields shown.
size_t TextLocations(FILE *Out, const rMech &R, size_t First)
{
	size_t End = First;
	int Rows = 0;
	fprintf(Out, "  %-22s", "location");
	for (; End < MecFieldCount && ByLocation(MecFields[End]); End++) {
		fprintf(Out, " %s", MecFields[End].Name);
		Rows = MecFields[End].Width > Rows ? MecFields[End].Width : Rows;
	}
	fputc('\n', Out);
	for (int Loc = 0; Loc < Rows; Loc++) {
		fprintf(Out, "  %2d %-19s", Loc, LocationName(Loc));
		for (size_t k = First; k < End; k++) {
			const MecField &F = MecFields[k];
			if (Loc < F.Width)
				fprintf(Out, " %*d", (int)strlen(F.Name), B((R.*F.Row)[Loc]));
		}
		fputc('\n', Out);
	}
	return End - First;
}

void TextRecord(FILE *Out, const Shown &S)
{
	const rMech &R = S.Record;
	const char *const *Weap = MecWeaponParts;
	const MecItemPart *Part = MecItemParts;

	for (size_t k = 0; k < MecFieldCount; k++) {
		const MecField &F = MecFields[k];
		switch (F.Kind) {
		case MEC_LEAD:
		case MEC_BYTE: fprintf(Out, "  %-17s %d\n", F.Name, ByteOf(S, F)); break;
		case MEC_TEXT:
			fprintf(Out, "  %-17s ", F.Name);
			PutText(Out, R.*F.Text, -1, 0);
			fputc('\n', Out);
			break;
		case MEC_LOCATIONS:
		case MEC_STRUCTURE: k += TextLocations(Out, R, k) - 1; break;
		case MEC_WEAPONS:
			fprintf(Out, "  %-17s %d\n", F.Name, B(R.*F.Byte));
			for (int i = 0; i < R.*F.Byte; i++) {
				const WeaponData &W = R.Weapon[i];
				fprintf(Out, "  %4d  %s %3d %-14s %s %3d %s\n", i, Weap[0],
				        B(W.Type), Or(WeaponName(B(W.Type)), "(unknown)"), Weap[1],
				        B(W.Loc), Or(LocationName(B(W.Loc)), "(no location)"));
			}
			break;
		case MEC_ITEMS:
			for (int Loc = 0; Loc < F.Width; Loc++) {
				fprintf(Out, "  %s %d %-14s %d\n", F.Name, Loc, LocationName(Loc),
				        B((R.*F.Row)[Loc]));
				for (int j = 0; j < (R.*F.Row)[Loc]; j++) {
					const Crits &C = R.Crit[Loc][j];
					fprintf(Out,
					        "  %4d  %s %3d %-10s %s %3d %-22s %s %3d  %s %3d\n",
					        j, Part[0].Name, B(C.Class),
					        Or(ClassName(B(C.Class)), "(unknown)"),
					        Part[1].Name, B(C.Type),
					        Or(ItemName(B(C.Class), B(C.Type), B(C.Size)),
					           "(unknown)"),
					        Part[2].Name, B(C.Size), Part[3].Name, B(C.State));
				}
			}
			break;
		case MEC_VERSION:
		case MEC_FIXED:
		case MEC_SECTION: break; // the same in every file
		}
	}
}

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

void JsonRecord(FILE *Out, const Shown &S)
{
	const rMech &R = S.Record;
	const char *Comma = "";

	fputc('{', Out);
	for (const MecField &F : MecFields) {
		switch (F.Kind) {
		case MEC_LEAD:
		case MEC_BYTE: fprintf(Out, "%s\"%s\":%d", Comma, F.Key, ByteOf(S, F)); break;
		case MEC_TEXT:
			fprintf(Out, "%s\"%s\":", Comma, F.Key);
			JsonString(Out, R.*F.Text);
			break;
		case MEC_LOCATIONS:
		case MEC_STRUCTURE:
			fprintf(Out, "%s\"%s\":[", Comma, F.Key);
			for (int Loc = 0; Loc < F.Width; Loc++)
				fprintf(Out, "%s{\"Loc\":%d,\"LocName\":\"%s\",\"Value\":%d}",
				        Loc ? "," : "", Loc, LocationName(Loc), B((R.*F.Row)[Loc]));
			fputc(']', Out);
			break;
		case MEC_WEAPONS:
			fprintf(Out, "%s\"%s\":%d,\"%s\":[", Comma, F.Key, B(R.*F.Byte), F.List);
			for (int i = 0; i < R.*F.Byte; i++) {
				const WeaponData &W = R.Weapon[i];
				fprintf(Out, "%s{\"%s\":%d", i ? "," : "", MecWeaponParts[0],
				        B(W.Type));
				JsonName(Out, "TypeName", WeaponName(B(W.Type)));
				fprintf(Out, ",\"%s\":%d", MecWeaponParts[1], B(W.Loc));
				JsonName(Out, "LocName", LocationName(B(W.Loc)));
				fputc('}', Out);
			}
			fputc(']', Out);
			break;
		case MEC_ITEMS:
			fprintf(Out, "%s\"%s\":[", Comma, F.Key);
			for (int Loc = 0; Loc < F.Width; Loc++)
				fprintf(Out, "%s%d", Loc ? "," : "", B((R.*F.Row)[Loc]));
			fprintf(Out, "],\"%s\":[", F.List);
			for (int Loc = 0; Loc < F.Width; Loc++) {
				fputs(Loc ? ",[" : "[", Out);
				for (int j = 0; j < (R.*F.Row)[Loc]; j++) {
					const Crits &C = R.Crit[Loc][j];
					const MecItemPart *Part = MecItemParts;
					fprintf(Out, "%s{\"%s\":%d", j ? "," : "", Part[0].Name,
					        B(C.Class));
					JsonName(Out, "ClassName", ClassName(B(C.Class)));
					fprintf(Out, ",\"%s\":%d", Part[1].Name, B(C.Type));
					JsonName(Out, "TypeName",
					         ItemName(B(C.Class), B(C.Type), B(C.Size)));
					fprintf(Out, ",\"%s\":%d,\"%s\":%d}", Part[2].Name,
					        B(C.Size), Part[3].Name, B(C.State));
				}
				fputc(']', Out);
			}
			fputc(']', Out);
			break;
		case MEC_VERSION:
		case MEC_FIXED:
		case MEC_SECTION: continue; // the same in every file
		}
		Comma = ",";
	}
	fputc('}', Out);
}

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

int ShowDesignFile(const char *Path, FILE *Out, int Json, char *Code, int *IsDesign,
                   InspectFailure *Failure)
{
	// The name opened, kept until the next call for the failure that names it.
	static char *Opened;
	size_t Room = strlen(Path) + sizeof ".hmp";
	free(Opened);
	Opened = (char *)malloc(Room);
	*IsDesign = 0;
	if (Opened == nullptr)
		return Fail(Failure, FAULT_NO_MEMORY, Path, "out of memory");
	FILE *In = Open(Path, Opened, Room, Failure);
	if (In == nullptr)
		return INSPECT_FAILED;
	Shown &S = Current;
	S.Path = Opened;
	S.Size = FileSize(In);
	if (S.Size < 0) {
		fclose(In);
		return Fail(Failure, FAULT_NOT_REGULAR, Opened,
		            "is no regular file: it cannot be read from its start again");
	}
	S.IsMec = IsMecFile(Opened, In);
	S.Notes.Count = 0;
	S.Notes.NotKept = 0;
	int Status = INSPECT_OK;
	if (S.IsMec) {
		MecFault Fault;
		if (ReadMec(In, &S.Record, &S.Lead, &Fault) != 0)
			Status = Fail(Failure, FAULT_BROKEN_MEC, Opened, Fault.Message);
	} else {
		ReadDesign(In, S);
		memcpy(Code, S.Record.Code, sizeof S.Record.Code);
		*IsDesign = 1;
	}
	if (!S.IsMec && ferror(In)) {
		Status = Fail(Failure, FAULT_CANNOT_READ, Opened, "cannot be read to its end");
		*IsDesign = 0;
	}
	fclose(In);
	if (Status == INSPECT_OK)
		Show(Out, S, Json);
	return Status;
}

int InspectFile(const char *Path, FILE *Out, int Json, InspectFailure *Failure)
{
	char Code[sizeof Mech.Code];
	int IsDesign;

	return ShowDesignFile(Path, Out, Json, Code, &IsDesign, Failure);
}
