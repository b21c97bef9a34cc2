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
	readStringLen(String, HMP, 2);
	return (unsigned char)String[0];
}

// Armour index of each of the eleven armour values, in file order.
const int ArmourPlace[11] = {5, 3, 7, 4, 2, 6, 0, 1, 10, 9, 8};

} // namespace

void ReadHMPDesign(FILE *HMP, char *String)
{
	int Armour[12] = {};

	skipBytes(HMP, 5);
	readStringLen(String, HMP, 14);
	Mech.Tons = (signed char)String[12]; // byte 0 (a type) is not used

	readText(Mech.Name, HMP, readLength(HMP, String));
	readText(Mech.Code, HMP, readLength(HMP, String));

	readInt(HMP); // Year
	int Level = readInt(HMP);
	readLong(HMP); // Cost

	readStringLen(String, HMP, 26);
	int BF2Length = (signed char)String[22];
	skipBytes(HMP, BF2Length - 2);

	readInt(HMP); // TechBase: the tech base is Level
	int Legs = readInt(HMP);
	Mech.StructType = readInt(HMP);
	readInt(HMP); // EngineRating
	Mech.EngineType = readInt(HMP);
	Mech.Walk = readInt(HMP);
	Mech.Jump = readInt(HMP);
	Mech.HeatSinks = readInt(HMP);
	Mech.HeatSinkType = readInt(HMP);
	Mech.ArmourType = readInt(HMP);

	for (int Group = 0; Group < 8; Group++) {
		readInt(HMP);
		Armour[Group] = readInt(HMP);
		readInt(HMP);
	}
	for (int Rear = 8; Rear < 11; Rear++)
		Armour[Rear] = readInt(HMP);

	Mech.MyomerType = readInt(HMP);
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
	// every record still prints its line.
	int j = 0;
	for (int i = 0; i < Mech.NumWeap; i++) {
		uint16_t WeapNumber = (uint16_t)readInt(HMP);
		uint16_t WeapType = (uint16_t)readInt(HMP);
		uint16_t WeapLoc = (uint16_t)readInt(HMP);
		uint16_t WeapAmmo = (uint16_t)readInt(HMP);
		uint16_t WeapU2 = (uint16_t)readInt(HMP);
		uint16_t WeapMLen = (uint16_t)readInt(HMP);

		readText(String, HMP, WeapMLen);
		int Converted = ConvertHMPWeap(WeapType);
		WeapType = (uint16_t)Converted;
		WeapLoc = (uint16_t)ConvertHMPLoc(WeapLoc);

		for (int k = 0; Converted >= 0 && k < WeapNumber && j < WEAPON_ROOM; k++, j++) {
			Mech.Weapon[j].Type = (signed char)WeapType;
			Mech.Weapon[j].Loc = WeapLoc;
		}
		printf("Weapon #%d : %d %d %d Ammo:%i %i %s\n", i, WeapLoc, WeapType, WeapNumber,
		       WeapAmmo, WeapU2, String);
	}
	Mech.NumWeap = j;
}

/*
 * Each location block holds 12 codes, but an item's continuation codes are
 * read inside the block's pass that found it, and the bound 12 - m is worked
 * out afresh, so an item that runs past the twelfth code makes its block
 * longer and shifts every later block. At most 12 items reach one row.
 */
void ReadHMPCrits(FILE *HMP)
{
	for (int j = 0; j < 8; j++) {
		int r = SlotCon[j];
		int m = 0;
		int n = 0;

		Mech.CritSlot[r] = 0;
		for (int i = 0; i < 12 - m; i++) {
			Crits a = GetWeaponType(readLong(HMP));

			if (a.Class == NULLS && a.Type == 0)
				continue;
			Mech.Crit[r][n] = a;
			Mech.CritSlot[r]++;
			if (a.Size > 1) {
				int l = a.Size - 1;
				for (int k = 0; k < l; k++) {
					m++;
					readLong(HMP); // continuation code, not looked at
				}
			}
			n++;
		}
	}
}
