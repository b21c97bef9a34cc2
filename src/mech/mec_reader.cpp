// The .mec layout read back, byte by byte, in the order SaveMech writes it.
#include "mech/mec_reader.h"

#include <cstring>

const char MecVersion[8] = "ZEL0.1a";

namespace {

const int SECTION = 0x7F;

// The reading's place in the stream; once Failed, every read gives -1.
struct MecStream {
	FILE *In;
	long Offset;
	int Failed;
	MecFault *Fault;
};

// Reads the next byte, which the layout calls What ("hold Tons"); -1 and a
// fault when the file ends there.
int Next(MecStream &S, const char *What)
{
	if (S.Failed)
		return -1;
	int Byte = getc(S.In);
	if (Byte == EOF) {
		S.Failed = 1;
		S.Fault->Offset = S.Offset;
		if (ferror(S.In))
			snprintf(S.Fault->Message, sizeof S.Fault->Message,
			         "byte %ld cannot be read", S.Offset);
		else
			snprintf(S.Fault->Message, sizeof S.Fault->Message,
			         "byte %ld should %s but the file ends there", S.Offset, What);
		return -1;
	}
	S.Offset++;
	return Byte;
}

// A fault at the byte just read, which should have been What.
void Wrong(MecStream &S, int Byte, const char *What)
{
	S.Failed = 1;
	S.Fault->Offset = S.Offset - 1;
	snprintf(S.Fault->Message, sizeof S.Fault->Message, "byte %ld should %s but is 0x%02X",
	         S.Offset - 1, What, Byte);
}

// Reads a byte that must be Value.
void Expect(MecStream &S, int Value, const char *What)
{
	int Byte = Next(S, What);
	if (Byte >= 0 && Byte != Value)
		Wrong(S, Byte, What);
}

// Reads a byte that must lie between 0 and Most.
int Count(MecStream &S, int Most, const char *What)
{
	int Byte = Next(S, What);
	if (Byte > Most) {
		Wrong(S, Byte, What);
		return 0;
	}
	return Byte < 0 ? 0 : Byte;
}

// Reads a text and its NUL into Field (40 bytes): at most 39 characters.
void Text(MecStream &S, char *Field, const char *Name)
{
	char What[64];

	for (int k = 0; k < 40; k++) {
		snprintf(What, sizeof What, k < 39 ? "hold %s or its NUL" : "end %s (0x00)", Name);
		int Byte = Next(S, What);
		if (Byte < 0)
			return;
		if (k == 39 && Byte != 0) {
			Wrong(S, Byte, What);
			return;
		}
		Field[k] = (char)Byte;
		if (Byte == 0)
			return;
	}
}

// Reads one byte into Member.
void Member(MecStream &S, int &Member, const char *Name)
{
	char What[112];

	snprintf(What, sizeof What, "hold %s", Name);
	int Byte = Next(S, What);
	Member = Byte < 0 ? 0 : Byte;
}

void Item(MecStream &S, signed char &Member, const char *Name, int Loc, int Entry)
{
	char What[96];

	snprintf(What, sizeof What, "hold the %s of item %d of location %d", Name, Entry, Loc);
	Member = (signed char)Next(S, What);
}

} // namespace

int HasMecVersion(const unsigned char *Head, size_t Len)
{
	return Len >= 10 && memcmp(Head + 2, MecVersion, sizeof MecVersion) == 0;
}

int ReadMec(FILE *In, rMech *Record, int *Lead, MecFault *Fault)
{
	MecStream S = {In, 0, 0, Fault};
	rMech &R = *Record;
	char What[96];

	R = rMech{};
	Member(S, *Lead, "the lead byte");
	Member(S, R.TechBase, "TechBase");
	for (int k = 0; k < 8; k++) {
		snprintf(What, sizeof What, "be 0x%02X of the version text", MecVersion[k]);
		Expect(S, MecVersion[k], What);
	}
	Expect(S, 0x31, "be 0x31 (\"1\")");
	Expect(S, 0x39, "be 0x39 (\"9\")");
	Expect(S, 0x41, "be 0x41 (\"A\")");
	Text(S, R.Name, "Name");
	Text(S, R.Code, "Code");

	int *const Basics[] = {&R.Type,      &R.Tons,    &R.Walk,    &R.Jump,
	                       &R.HeatSinks, &R.LeftArm, &R.RightArm};
	const char *const BasicNames[] = {"Type",      "Tons",    "Walk",    "Jump",
	                                  "HeatSinks", "LeftArm", "RightArm"};
	for (int k = 0; k < 7; k++)
		Member(S, *Basics[k], BasicNames[k]);
	for (int Loc = 0; Loc < 11; Loc++) {
		snprintf(What, sizeof What, "the Armour of location %d", Loc);
		Member(S, R.Armour[Loc], What);
	}
	for (int Loc = 0; Loc < 8; Loc++) {
		snprintf(What, sizeof What, "the structure of location %d", Loc);
		Member(S, R.Struct[Loc], What);
	}
	Expect(S, SECTION, "close the first section (0x7F)");

	int *const Types[] = {
	        &R.EngineType,  &R.GyroType,   &R.CockPitType,      &R.SensorType,
	        &R.MyomerType,  &R.StructType, &R.ArmourType,       &R.HeatSinkType,
	        &R.NullSigType, &R.BAPType,    &R.ECMType,          &R.C3Type,
	        &R.AMSType,     &R.MASCType,   &R.CompType,         &R.ARTType,
	        &R.CaseType,    &R.CaseLoc,    &R.RightHatchetType, &R.LeftHatchetType};
	const char *const TypeNames[] = {
	        "EngineType", "GyroType",   "CockPitType",  "SensorType",       "MyomerType",
	        "StructType", "ArmourType", "HeatSinkType", "NullSigType",      "BAPType",
	        "ECMType",    "C3Type",     "AMSType",      "MASCType",         "CompType",
	        "ARTType",    "CaseType",   "CaseLoc",      "RightHatchetType", "LeftHatchetType"};
	for (int k = 0; k < 20; k++)
		Member(S, *Types[k], TypeNames[k]);
	Expect(S, SECTION, "close the second section (0x7F)");

	long CountAt = S.Offset;
	R.NumWeap = Count(S, 40, "be NumWeap, a weapon count of 0 to 40");
	for (int i = 0; i < R.NumWeap; i++) {
		snprintf(What, sizeof What,
		         "hold the Type of weapon %d of the %d that byte %ld counts", i, R.NumWeap,
		         CountAt);
		R.Weapon[i].Type = (signed char)Next(S, What);
		snprintf(What, sizeof What,
		         "hold the Loc of weapon %d of the %d that byte %ld counts", i, R.NumWeap,
		         CountAt);
		int Loc = Next(S, What);
		R.Weapon[i].Loc = Loc < 0 ? 0 : Loc;
	}
	Expect(S, SECTION, "close the weapon list (0x7F)");

	for (int Loc = 0; Loc < 8; Loc++) {
		snprintf(What, sizeof What, "be CritSlot of location %d, an item count of 0 to 12",
		         Loc);
		R.CritSlot[Loc] = Count(S, 12, What);
		for (int j = 0; j < R.CritSlot[Loc]; j++) {
			Crits &C = R.Crit[Loc][j];
			Item(S, C.Class, "Class", Loc, j);
			Item(S, C.Type, "Type", Loc, j);
			Item(S, C.Size, "Size", Loc, j);
			Item(S, C.State, "State", Loc, j);
		}
	}
	Expect(S, SECTION, "close the item lists, the last byte (0x7F)");

	if (!S.Failed) {
		int Byte = getc(In);
		if (Byte != EOF) {
			S.Offset++;
			Wrong(S, Byte, "be the end of the file");
		}
	}
	return S.Failed;
}
