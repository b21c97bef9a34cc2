// Translation of HMP weapon, location and slot codes into this system's
// numbering.
#include "hmp/hmp_reader.h"

namespace {

struct CodeRow {
	int32_t Number; // HMP item number
	signed char Type;
	signed char Value; // Size, or State for ammunition
};

// Item numbers 53 to 105 with their weapon type and slot size; the pairs of
// number and type are those of ConvertHMPWeap too.
const CodeRow WeaponTable[] = {
        {53, 0, 1},  {55, 1, 2},  {56, 2, 1},   {57, 3, 1},   {58, 4, 3},   {62, 5, 1},
        {63, 6, 4},  {64, 7, 7},  {65, 8, 10},  {79, 9, 1},   {96, 10, 1},  {97, 11, 2},
        {98, 12, 3}, {99, 13, 5}, {103, 14, 1}, {104, 15, 1}, {105, 16, 2},
};

const CodeRow ActuatorTable[] = {
        {1, 0, 1}, {2, 1, 1},   {3, 2, 1},   {4, 3, 1},   {5, 4, 1},  {6, 5, 1},  {7, 6, 1},
        {8, 7, 1}, {12, 10, 1}, {13, 12, 1}, {14, 11, 1}, {15, 8, 1}, {16, 9, 1},
};

const CodeRow EquipmentTable[] = {{9, 0, 1}, {10, 0, 3}, {11, 1, 1}};

// The ammunition state is a signed byte: 200 is held as 0xC8.
const CodeRow AmmoTable[] = {
        {462, 0, 45},  {463, 1, 20},  {464, 2, 10},  {465, 3, 5}, {479, 4, (signed char)200},
        {496, 5, 24},  {497, 6, 12},  {498, 7, 8},   {499, 8, 6}, {503, 9, 50},
        {504, 10, 25}, {505, 11, 15}, {533, 13, 10},
};

// The row whose number equals Number, or null.
template <int N> const CodeRow *Find(const CodeRow (&Table)[N], int32_t Number)
{
	for (const CodeRow &Row : Table)
		if (Row.Number == Number)
			return &Row;
	return nullptr;
}

} // namespace

const int SlotCon[8] = {5, 3, 7, 4, 2, 6, 0, 1};

int ConvertHMPWeap(int Type)
{
	const CodeRow *Row = Find(WeaponTable, Type);

	return Row ? Row->Type : -1;
}

int ConvertHMPLoc(int Loc)
{
	switch (Loc) {
	case 1: return 5;
	case 2: return 3;
	case 3: return 7;
	case 4: return 4;
	case 5: return 2;
	case 6: return 6;
	case 7: return 0;
	case 8: return 1;
	case 10: return 10;
	case 13: return 9;
	case 15: return 15;
	case 16: return 8;
	default: return 1;
	}
}

/*
 * Bit 16 is the rear flag; it is taken off before the actuator, equipment
 * and weapon numbers are compared on all 32 bits, and only weapons keep it,
 * as State -1. Ammunition is compared on the low 16 bits alone.
 */
Crits GetWeaponType(int32_t Type)
{
	uint32_t Code = (uint32_t)Type;
	signed char RearMod = 0;
	const CodeRow *Row;

	if (Code & 0x10000) {
		Code -= 0x10000;
		RearMod = -1;
	}
	if ((Row = Find(ActuatorTable, (int32_t)Code)))
		return Crits{ACTUATOR, Row->Type, 1, 1};
	if ((Row = Find(EquipmentTable, (int32_t)Code)))
		return Crits{EQUIPMENT, Row->Type, Row->Value, 1};
	if ((Row = Find(WeaponTable, (int32_t)Code)))
		return Crits{WEAPON, Row->Type, Row->Value, RearMod};
	if ((Row = Find(AmmoTable, (int32_t)(Code & 0xFFFF))))
		return Crits{AMMO, Row->Type, 1, Row->Value};
	return Crits{NULLS, 0, 1, 0};
}
