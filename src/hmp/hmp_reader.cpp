// The HMP header, armour and weapon list, and the critical slot table.
#include "hmp/hmp_reader.h"

namespace {

// Room of every text field, the NUL included: Mech.Name, Mech.Code and the
// scratch buffer String.
const int TEXT_ROOM = (int)sizeof Mech.Name;
static_assert(sizeof Mech.Code == sizeof Mech.Name);

// Room of Mech.Weapon, in weapon entries.
const int WEAPON_ROOM = (int)(sizeof Mech.Weapon / sizeof Mech.Weapon[0]);

// Reads a text of Len bytes into Field (TEXT_ROOM bytes), keeping the
// characters that fit and passing over the rest, so the next field is read
// right behind the text whatever its length.
void readText(char *Field, FILE *HMP, int Len)
{
	int Keep = Len < TEXT_ROOM ? Len : TEXT_ROOM - 1;

	readStringLen(Field, HMP, Keep);
	skipBytes(HMP, Len - Keep);
}

// Reads a two-byte length field of which only the first byte counts.
int readLength(FILE *HMP, char *String)
{
	readStringLen(String, HMP, HMP_LENGTH_BYTES);
	return (unsigned char)String[0];
}

// Armour index of each of the eleven armour values, in file order.
const int ArmourPlace[11] = {5, 3, 7, 4, 2, 6, 0, 1, 10, 9, 8};

/*
 * The readings are built twice from one body: with a listener, and with
 * none (Listener is then the type of nullptr), where every word to the
 * listener is left out at compile time and mecforge's reading costs what it
 * did.
 */
template <class Listener> constexpr bool Listening = true;
template <> constexpr bool Listening<decltype(nullptr)> = false;

// Tells the listener, if any, which field is read next.
template <class Listener>
inline void At(Listener Notes, ReadField Field, int Index = -1, int Slot = -1)
{
	if constexpr (Listening<Listener>)
		Notes->Field(Notes->Ctx, Field, Index, Slot);
}

// Tells the listener, if any, a field's value as the file holds it.
template <class Listener> inline void Tell(Listener Notes, ReadField Field, int Value)
{
	if constexpr (Listening<Listener>)
		Notes->Value(Notes->Ctx, Field, Value, nullptr);
}

template <class Listener> void ReadDesign(FILE *HMP, char *String, Listener Notes)
{
	int Armour[12] = {};

	At(Notes, FIELD_LEAD_TEXT);
	if constexpr (Listening<Listener>) {
		readStringLen(String, HMP, 5);
		Notes->Value(Notes->Ctx, FIELD_LEAD_TEXT, 5, String);
	} else {
		skipBytes(HMP, 5);
	}
	At(Notes, FIELD_FIRST_BLOCK);
	readStringLen(String, HMP, 14);
	Mech.Tons = (signed char)String[12]; // byte 0 (a type) is not used

	At(Notes, FIELD_NAME_LENGTH);
	int Len = readLength(HMP, String);
	Tell(Notes, FIELD_NAME_LENGTH, Len);
	At(Notes, FIELD_NAME);
	readText(Mech.Name, HMP, Len);
	At(Notes, FIELD_CODE_LENGTH);
	Len = readLength(HMP, String);
	Tell(Notes, FIELD_CODE_LENGTH, Len);
	At(Notes, FIELD_CODE);
	readText(Mech.Code, HMP, Len);

	At(Notes, FIELD_YEAR);
	readInt(HMP);
	At(Notes, FIELD_LEVEL);
	int Level = readInt(HMP);
	At(Notes, FIELD_COST);
	readLong(HMP);

	At(Notes, FIELD_BF_BLOCK);
	readStringLen(String, HMP, 26);
	int BF2Length = (signed char)String[HMP_BF_LENGTH_BYTE];
	Tell(Notes, FIELD_BF_BLOCK, BF2Length);
	At(Notes, FIELD_BF_TEXT);
	skipBytes(HMP, BF2Length - 2);

	At(Notes, FIELD_TECH_BASE);
	int TechBase = readInt(HMP); // not kept: the tech base is Level
	Tell(Notes, FIELD_TECH_BASE, TechBase);
	At(Notes, FIELD_LEGS);
	int Legs = readInt(HMP);
	Tell(Notes, FIELD_LEGS, Legs); // in mixed-tech files, the chassis's tech
	At(Notes, FIELD_IS_TYPE);
	Mech.StructType = readInt(HMP);
	At(Notes, FIELD_ENGINE_RATING);
	readInt(HMP);
	At(Notes, FIELD_ENGINE_TYPE);
	Mech.EngineType = readInt(HMP);
	At(Notes, FIELD_WALK);
	Mech.Walk = readInt(HMP);
	At(Notes, FIELD_JUMP);
	Mech.Jump = readInt(HMP);
	At(Notes, FIELD_HEAT_SINKS);
	Mech.HeatSinks = readInt(HMP);
	At(Notes, FIELD_HEAT_SINK_TYPE);
	Mech.HeatSinkType = readInt(HMP);
	At(Notes, FIELD_ARMOUR_TYPE);
	Mech.ArmourType = readInt(HMP);
	Tell(Notes, FIELD_ARMOUR_TYPE, Mech.ArmourType);

	for (int Group = 0; Group < 8; Group++) {
		At(Notes, FIELD_ARMOUR_GROUP, Group + 1);
		readInt(HMP);
		Armour[Group] = readInt(HMP);
		readInt(HMP);
	}
	for (int Rear = 8; Rear < 11; Rear++) {
		At(Notes, FIELD_ARMOUR_VALUE, Rear + 1);
		Armour[Rear] = readInt(HMP);
	}

	At(Notes, FIELD_MYOMER_TYPE);
	Mech.MyomerType = readInt(HMP);
	At(Notes, FIELD_NUM_WEAP);
	Mech.NumWeap = readInt(HMP); // the record count, until the end

	for (int Value = 0; Value < 11; Value++)
		Mech.Armour[ArmourPlace[Value]] = Armour[Value];
	Mech.Type = Legs;
	Mech.TechBase = Level;
	Mech.RightHatchetType = Mech.LeftHatchetType = 0;
	Mech.CaseType = Mech.CaseLoc = 0;
	Mech.GyroType = Mech.CockPitType = Mech.SensorType = 0;
	Mech.NullSigType = Mech.BAPType = Mech.ECMType = Mech.C3Type = 0;
	Mech.AMSType = Mech.MASCType = Mech.CompType = Mech.ARTType = 0;

	// A record stands for WeapNumber alike entries. Entries past the room of
	// Mech.Weapon (40) and records of a code with no weapon type add none;
	// every record still prints its line, or goes to the listener.
	int j = 0;
	for (int i = 0; i < Mech.NumWeap; i++) {
		At(Notes, FIELD_WEAPON_RECORD, i);
		uint16_t WeapNumber = (uint16_t)readInt(HMP);
		uint16_t WeapType = (uint16_t)readInt(HMP);
		uint16_t WeapLoc = (uint16_t)readInt(HMP);
		uint16_t WeapAmmo = (uint16_t)readInt(HMP);
		uint16_t WeapU2 = (uint16_t)readInt(HMP);
		uint16_t WeapMLen = (uint16_t)readInt(HMP);

		readText(String, HMP, WeapMLen);
		const uint16_t Code = WeapType, LocCode = WeapLoc; // as the file holds them
		int Converted = ConvertHMPWeap(WeapType);
		WeapType = (uint16_t)Converted;
		WeapLoc = (uint16_t)ConvertHMPLoc(WeapLoc);

		int First = j;
		for (int k = 0; Converted >= 0 && k < WeapNumber && j < WEAPON_ROOM; k++, j++) {
			Mech.Weapon[j].Type = (signed char)WeapType;
			Mech.Weapon[j].Loc = WeapLoc;
		}
		if constexpr (Listening<Listener>) {
			const WeaponRecord Record = {i,      WeapNumber, Code,   LocCode,  WeapAmmo,
			                             WeapU2, WeapMLen,   String, j - First};
			Notes->Weapon(Notes->Ctx, &Record);
			continue;
		}
		char Shown[sizeof Mech.Name];
		printf("Weapon #%d : %d %d %d Ammo:%i %i %s\n", i, WeapLoc, WeapType, WeapNumber,
		       WeapAmmo, WeapU2, ReportText(String, Shown, sizeof Shown));
	}
	Mech.NumWeap = j;
}

/*
 * Each location block holds 12 codes, but an item's continuation codes are
 * read inside the block's pass that found it, and the bound 12 - m is worked
 * out afresh, so an item that runs past the twelfth code makes its block
 * longer and shifts every later block. At most 12 items reach one row.
 */
template <class Listener> void ReadCrits(FILE *HMP, Listener Notes)
{
	for (int j = 0; j < 8; j++) {
		int r = SlotCon[j];
		int m = 0;
		int n = 0;

		Mech.CritSlot[r] = 0;
		for (int i = 0; i < 12 - m; i++) {
			At(Notes, FIELD_SLOT_CODE, r, i + m);
			int32_t Code = readLong(HMP);
			Crits a = GetWeaponType(Code);

			if constexpr (Listening<Listener>)
				Notes->SlotCode(Notes->Ctx, r, i + m, Code, a);
			if (a.Class == NULLS && a.Type == 0)
				continue;
			Mech.Crit[r][n] = a;
			Mech.CritSlot[r]++;
			if (a.Size > 1) {
				int l = a.Size - 1;
				for (int k = 0; k < l; k++) {
					At(Notes, FIELD_CONTINUATION_CODE, r, i + m + 1);
					m++;
					readLong(HMP); // continuation code, not looked at
				}
			}
			n++;
		}
	}
}

// The label of each ReadField, in its order.
const char *const FieldNames[] = {
        "lead text",
        "first block",
        "name length",
        "Name",
        "model code length",
        "Model",
        "Year",
        "Level",
        "Cost",
        "battle-force block",
        "battle-force text",
        "TechBase",
        "Legs",
        "ISType",
        "EngineRating",
        "EngineType",
        "Walk",
        "Jump",
        "HS",
        "HSType",
        "ArmourType",
        "armour group",
        "armour value",
        "MType",
        "NumWeap",
        "weapon record",
        "slot code",
        "continuation code",
};
static_assert(sizeof FieldNames / sizeof *FieldNames == FIELD_COUNT);

} // namespace

const char *ReadFieldName(int Field)
{
	return FieldNames[Field];
}

void ReadHMPDesign(FILE *HMP, char *String, const ReadNotes *Notes)
{
	if (Notes != nullptr)
		ReadDesign(HMP, String, Notes);
	else
		ReadDesign(HMP, String, nullptr);
}

void ReadHMPCrits(FILE *HMP, const ReadNotes *Notes)
{
	if (Notes != nullptr)
		ReadCrits(HMP, Notes);
	else
		ReadCrits(HMP, nullptr);
}
