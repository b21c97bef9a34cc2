// The .mec writer: the only place where .mec bytes are written.
#include "mech/mec_writer.h"

#include <cstring>

#include "byte_io.h"
#include "mech/mech_record.h"
#include "platform/file_names.h"
#include "platform/platform.h"

namespace {

const int SECTION = 0x7F; // closes four sections of the file

// The longest record: two 39-character strings, 40 weapon entries and 12
// items in each of the 8 locations.
const size_t LONGEST_RECORD = 74 + 39 + 39 + 2 * 40 + 4 * 8 * 12;

// A record built in memory, for the one write of a write in place.
struct RecordBuffer {
	unsigned char Bytes[LONGEST_RECORD];
	size_t Length;
};

// Writes the low 8 bits of Value to the stream, one call per byte; returns 1
// when the write failed.
int writeByte(int Value, FILE *fout)
{
	return WriteByte(Value, fout) == EOF;
}

// Appends the low 8 bits of Value to the record; 1 when it is full.
int writeByte(int Value, RecordBuffer &Out)
{
	if (Out.Length >= sizeof Out.Bytes)
		return 1;
	Out.Bytes[Out.Length++] = (unsigned char)Value;
	return 0;
}

// writeString for either kind of output.
template <typename Output> int putString(const char *String, Output &Out)
{
	int Count = 0;
	int Failed = 0;

	for (; String[Count] != '\0'; Count++)
		Failed |= writeByte(String[Count], Out);
	Failed |= writeByte(0, Out);
	return Failed ? -1 : Count;
}

// Arm value of one location: 4 with an actuator of type 3 as its fourth
// item, else 3 with one of type 2 as its third, else 2; a hatchet makes 5.
int ArmValue(const Crits *Row, int HatchetType)
{
	if (HatchetType == 1)
		return 5;
	if (Row[3].Class == ACTUATOR && Row[3].Type == 3)
		return 4;
	if (Row[2].Class == ACTUATOR && Row[2].Type == 2)
		return 3;
	return 2;
}

// The row of str for the tonnage, clamped into the table.
int StructRow(int Tons)
{
	int Row = Tons / 5;

	return Row < 0 ? 0 : Row > 20 ? 20 : Row;
}

// Writes the record from its first byte to its last, to a stream or into
// memory; returns 1 when any byte could not be written.
template <typename Output> int WriteRecord(Output &fout)
{
	int Structure[8];
	int Failed = 0;

	Failed |= writeByte(0, fout);
	Failed |= writeByte(Mech.TechBase, fout);
	Failed |= putString("ZEL0.1a", fout) < 0;
	Failed |= writeByte(0x31, fout);
	Failed |= writeByte(0x39, fout);
	Failed |= writeByte(0x41, fout);
	Failed |= putString(Mech.Name, fout) < 0;
	Failed |= putString(Mech.Code, fout) < 0;

	const int Basics[] = {Mech.Type,      Mech.Tons,    Mech.Walk,    Mech.Jump,
	                      Mech.HeatSinks, Mech.LeftArm, Mech.RightArm};
	for (int Value : Basics)
		Failed |= writeByte(Value, fout);
	for (int Loc = 0; Loc < 11; Loc++)
		Failed |= writeByte(Mech.Armour[Loc], fout);

	StructureBytes(Mech.Tons, Structure);
	for (int Value : Structure)
		Failed |= writeByte(Value, fout);
	Failed |= writeByte(SECTION, fout);

	const int Types[] = {
	        Mech.EngineType,  Mech.GyroType,   Mech.CockPitType,      Mech.SensorType,
	        Mech.MyomerType,  Mech.StructType, Mech.ArmourType,       Mech.HeatSinkType,
	        Mech.NullSigType, Mech.BAPType,    Mech.ECMType,          Mech.C3Type,
	        Mech.AMSType,     Mech.MASCType,   Mech.CompType,         Mech.ARTType,
	        Mech.CaseType,    Mech.CaseLoc,    Mech.RightHatchetType, Mech.LeftHatchetType};
	for (int Value : Types)
		Failed |= writeByte(Value, fout);
	Failed |= writeByte(SECTION, fout);

	Failed |= writeByte(Mech.NumWeap, fout);
	for (int i = 0; i < Mech.NumWeap; i++) {
		Failed |= writeByte(Mech.Weapon[i].Type, fout);
		Failed |= writeByte(Mech.Weapon[i].Loc, fout);
	}
	Failed |= writeByte(SECTION, fout);

	for (int l = 0; l < 8; l++) {
		Failed |= writeByte(Mech.CritSlot[l], fout);
		for (int j = 0; j < Mech.CritSlot[l]; j++) {
			const Crits &Item = Mech.Crit[l][j];
			Failed |= writeByte(Item.Class, fout);
			Failed |= writeByte(Item.Type, fout);
			Failed |= writeByte(Item.Size, fout);
			Failed |= writeByte(Item.State, fout);
		}
	}
	Failed |= writeByte(SECTION, fout);
	return Failed;
}

} // namespace

void StructureBytes(int Tons, int *Bytes)
{
	const int *S = str[StructRow(Tons)];
	const int Row[8] = {3, S[1], S[2], S[2], S[3], S[3], S[4], S[4]};

	for (int Loc = 0; Loc < 8; Loc++)
		Bytes[Loc] = Row[Loc];
}

void DeriveMecValues(rMech *Record)
{
	Record->RightArm = ArmValue(Record->Crit[4], Record->RightHatchetType);
	Record->LeftArm = ArmValue(Record->Crit[5], Record->LeftHatchetType);
	if (Record->TechBase > 3) {
		Record->CaseType = 1;
		Record->CaseLoc = 255;
	}
}

int writeString(const char *String, FILE *fout)
{
	return putString(String, fout);
}

namespace {

// Builds the .mec file name of Code into Name (Size bytes); 1 when the code
// names no file of its own in the current folder.
int NameFor(const char *Code, char *Name, size_t Size)
{
	if (LinuxRefusesCode(Code) != NAME_TAKEN)
		return 1;
	return MecFileName(Code, Name, Size);
}

} // namespace

// Room for the file name of a model code, also when a platform spells its
// bytes in UTF-8, up to three bytes each.
const size_t NAME_SIZE = 3 * sizeof Mech.Code + 8;

int CheckModelCode(const char *Code)
{
	char Name[NAME_SIZE];

	return NameFor(Code, Name, sizeof Name);
}

namespace {

/*
 * Where no temporary file can be created but the existing file may be
 * written, the record is written over it: built whole in memory, sent with
 * one write, and the file then cut to its length. A failure of that write
 * can leave the file changed; the record is then left as it was.
 */
int SaveInPlace(const char *Name)
{
	static RecordBuffer Record;
	const int Kept[] = {Mech.LeftArm, Mech.RightArm, Mech.CaseType, Mech.CaseLoc};

	Record.Length = 0;
	DeriveMecValues(&Mech);
	if (WriteRecord(Record) == 0 && WriteInPlace(Name, Record.Bytes, Record.Length) == 0)
		return 0;
	Mech.LeftArm = Kept[0];
	Mech.RightArm = Kept[1];
	Mech.CaseType = Kept[2];
	Mech.CaseLoc = Kept[3];
	return 1;
}

} // namespace

/*
 * The record goes into a temporary file in the same folder, which replaces
 * "<model code>.mec" only once it is complete and closed, so a failure at
 * any point leaves an existing file as it was and no partial file behind.
 * Only a folder that takes no new file has the file written in place: a
 * temporary name that another user holds already must not force that.
 */
int SaveMech()
{
	char Name[NAME_SIZE];
	char Temp[sizeof Name + 32];
	int FolderRefuses = 0;

	if (NameFor(Mech.Code, Name, sizeof Name) != 0 || MayWriteName(Name) != 0)
		return 1;
	FILE *fout = CreateTempBeside(Name, Temp, sizeof Temp, &FolderRefuses);
	if (fout == nullptr)
		return FolderRefuses ? SaveInPlace(Name) : 1;

	DeriveMecValues(&Mech);
	int Failed = WriteRecord(fout);
	Failed |= fflush(fout) != 0;
	Failed |= fclose(fout) != 0;
	if (Failed || MoveIntoPlace(Temp, Name) != 0) {
		DropTemp(Temp);
		return 1;
	}
	return 0;
}
