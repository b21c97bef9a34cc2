// The .mec layout read back, byte by byte, field by field as the layout
// lists them: the order in which SaveMech writes them.
#include "mech/mec_reader.h"

#include <cstring>

#include "mech/mec_layout.h"

namespace {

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

// Reads the fixed bytes of F, each of which must be as the layout has it.
void Fixed(MecStream &S, const MecField &F)
{
	char What[96];

	for (int k = 0; k < F.Width; k++) {
		if (F.Kind == MEC_VERSION)
			snprintf(What, sizeof What, "be 0x%02X of the %s", F.Bytes[k], F.Name);
		else
			snprintf(What, sizeof What, "be 0x%02X (\"%c\")", F.Bytes[k], F.Bytes[k]);
		Expect(S, F.Bytes[k], What);
	}
}

void Weapons(MecStream &S, const MecField &F, rMech &R)
{
	char What[96];
	long CountAt = S.Offset;

	snprintf(What, sizeof What, "be %s, a weapon count of 0 to %d", F.Name, F.Most);
	int Weapons = R.*F.Byte = Count(S, F.Most, What);
	for (int i = 0; i < Weapons; i++) {
		int Part[sizeof MecWeaponParts / sizeof *MecWeaponParts]; // Type, then Loc
		for (size_t k = 0; k < sizeof Part / sizeof *Part; k++) {
			snprintf(What, sizeof What,
			         "hold the %s of weapon %d of the %d that byte %ld counts",
			         MecWeaponParts[k], i, Weapons, CountAt);
			Part[k] = Next(S, What);
		}
		R.Weapon[i].Type = (signed char)Part[0];
		R.Weapon[i].Loc = Part[1] < 0 ? 0 : Part[1];
	}
}

void Items(MecStream &S, const MecField &F, rMech &R)
{
	char What[96];

	for (int Loc = 0; Loc < F.Width; Loc++) {
		snprintf(What, sizeof What, "be %s of location %d, an item count of 0 to %d",
		         F.Name, Loc, F.Most);
		int Items = (R.*F.Row)[Loc] = Count(S, F.Most, What);
		for (int j = 0; j < Items; j++)
			for (const MecItemPart &Part : MecItemParts) {
				snprintf(What, sizeof What, "hold the %s of item %d of location %d",
				         Part.Name, j, Loc);
				R.Crit[Loc][j].*Part.Member = (signed char)Next(S, What);
			}
	}
}

} // namespace

int HasMecVersion(const unsigned char *Head, size_t Len)
{
	const size_t At = MecVersionAt();
	return Len >= At + sizeof MecVersion &&
	       memcmp(Head + At, MecVersion, sizeof MecVersion) == 0;
}

int ReadMec(FILE *In, rMech *Record, int *Lead, MecFault *Fault)
{
	MecStream S = {In, 0, 0, Fault};
	rMech &R = *Record;
	char What[96];

	R = rMech{};
	for (const MecField &F : MecFields) {
		switch (F.Kind) {
		case MEC_LEAD:
			snprintf(What, sizeof What, "the %s", F.Name);
			Member(S, *Lead, What);
			break;
		case MEC_VERSION:
		case MEC_FIXED: Fixed(S, F); break;
		case MEC_BYTE: Member(S, R.*F.Byte, F.Name); break;
		case MEC_TEXT: Text(S, R.*F.Text, F.Name); break;
		case MEC_LOCATIONS:
		case MEC_STRUCTURE:
			for (int Loc = 0; Loc < F.Width; Loc++) {
				snprintf(What, sizeof What, "the %s of location %d", F.Name, Loc);
				Member(S, (R.*F.Row)[Loc], What);
			}
			break;
		case MEC_WEAPONS: Weapons(S, F, R); break;
		case MEC_ITEMS: Items(S, F, R); break;
		case MEC_SECTION:
			snprintf(What, sizeof What, "close %s (0x%02X)", F.Name, MEC_SECTION_MARK);
			Expect(S, MEC_SECTION_MARK, What);
			break;
		}
	}

	if (!S.Failed) {
		int Byte = getc(In);
		if (Byte != EOF) {
			S.Offset++;
			Wrong(S, Byte, "be the end of the file");
		}
	}
	return S.Failed;
}
