// The .mec writer: the only place where .mec bytes are written.
#include "mech/mec_writer.h"

#include <cstring>

#include "byte_io.h"
#include "mech/mec_layout.h"
#include "mech/mech_record.h"
#include "platform/file_names.h"
#include "platform/platform.h"

namespace {

// The longest record: two 39-character strings, 40 weapon entries and 12
// items in each of the 8 locations.
const size_t LONGEST_RECORD = MecLongestRecord();
static_assert(LONGEST_RECORD == 74 + 39 + 39 + 2 * 40 + 4 * 8 * 12);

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

} // namespace

template <typename Output> int writeString(const char *String, Output &fout)
{
	int Count = 0;
	int Failed = 0;

	for (; String[Count] != '\0'; Count++)
		Failed |= writeByte(String[Count], fout);
	Failed |= writeByte(0, fout);
	return Failed ? -1 : Count;
}
template int writeString(const char *String, FILE *&fout);

namespace {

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

// The number of one-byte member fields from field I on.
constexpr size_t ByteRun(size_t I)
{
	size_t N = 0;
	while (I + N < MecFieldCount && MecFields[I + N].Kind == MEC_BYTE)
		N++;
	return N;
}

// Values[0] to [N - 1] get the members of fields I to I + N - 1.
template <size_t I, size_t N> void GatherBytes(int *Values)
{
	if constexpr (N > 0) {
		*Values = Mech.*MecFields[I].Byte;
		GatherBytes<I + 1, N - 1>(Values + 1);
	}
}

// Writes the parts of one item, from part K on, in the order of the layout.
template <size_t K, typename Output> int WriteItemParts(const Crits &Item, Output &fout)
{
	if constexpr (K == sizeof MecItemParts / sizeof *MecItemParts) {
		return 0;
	} else {
		int Failed = writeByte(Item.*MecItemParts[K].Member, fout);
		return Failed | WriteItemParts<K + 1>(Item, fout);
	}
}

/*
 * Writes the record from field I to its last byte, to a stream or into
 * memory; returns 1 when any byte could not be written. The layout is
 * walked as the program is compiled, so the table itself is not needed at
 * run time; a run of one-byte members goes out as one array.
 */
template <size_t I, typename Output> int WriteFields(Output &fout)
{
	if constexpr (I == MecFieldCount) {
		return 0;
	} else {
		constexpr const MecField &F = MecFields[I];
		constexpr size_t Fields = F.Kind == MEC_BYTE ? ByteRun(I) : 1;
		int Failed = 0;

		if constexpr (F.Kind == MEC_BYTE) {
			int Values[Fields];
			GatherBytes<I, Fields>(Values);
			for (int Value : Values)
				Failed |= writeByte(Value, fout);
		} else if constexpr (F.Kind == MEC_LEAD) {
			Failed |= writeByte(0, fout);
		} else if constexpr (F.Kind == MEC_VERSION) {
			Failed |= writeString(F.Bytes, fout) < 0;
		} else if constexpr (F.Kind == MEC_FIXED) {
			for (int k = 0; k < F.Width; k++)
				Failed |= writeByte(F.Bytes[k], fout);
		} else if constexpr (F.Kind == MEC_TEXT) {
			Failed |= writeString(Mech.*F.Text, fout) < 0;
		} else if constexpr (F.Kind == MEC_LOCATIONS) {
			for (int Loc = 0; Loc < F.Width; Loc++)
				Failed |= writeByte((Mech.*F.Row)[Loc], fout);
		} else if constexpr (F.Kind == MEC_STRUCTURE) {
			int Structure[F.Width];
			StructureBytes(Mech.Tons, Structure);
			for (int Value : Structure)
				Failed |= writeByte(Value, fout);
		} else if constexpr (F.Kind == MEC_WEAPONS) {
			Failed |= writeByte(Mech.*F.Byte, fout);
			for (int i = 0; i < Mech.*F.Byte; i++) {
				Failed |= writeByte(Mech.Weapon[i].Type, fout);
				Failed |= writeByte(Mech.Weapon[i].Loc, fout);
			}
		} else if constexpr (F.Kind == MEC_ITEMS) {
			for (int l = 0; l < F.Width; l++) {
				Failed |= writeByte((Mech.*F.Row)[l], fout);
				for (int j = 0; j < (Mech.*F.Row)[l]; j++)
					Failed |= WriteItemParts<0>(Mech.Crit[l][j], fout);
			}
		} else {
			static_assert(F.Kind == MEC_SECTION);
			Failed |= writeByte(MEC_SECTION_MARK, fout);
		}
		return Failed | WriteFields<I + Fields>(fout);
	}
}

// Writes the record from its first byte to its last.
template <typename Output> int WriteRecord(Output &fout)
{
	return WriteFields<0>(fout);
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
