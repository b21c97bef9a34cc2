// libFuzzer target: GetWeaponType over 32-bit slot codes, checked against
// the item tables written out here a second time, in a form of their own,
// together with the rules for the rear flag and the upper bits.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hmp/hmp_reader.h"

namespace {

// Item numbers by class. A weapon's and an ammunition's type is its place
// in its list, except for the last ammunition, whose type is 13.
const int Weapons[][2] = {
        // number, slots
        {53, 1}, {55, 2}, {56, 1}, {57, 1}, {58, 3}, {62, 1},  {63, 4},  {64, 7},  {65, 10},
        {79, 1}, {96, 1}, {97, 2}, {98, 3}, {99, 5}, {103, 1}, {104, 1}, {105, 2},
};
const int Ammo[][2] = {
        // number, shots as the State byte
        {0x1CE, 45}, {0x1CF, 20}, {0x1D0, 10}, {0x1D1, 5},  {0x1DF, -56}, {0x1F0, 24}, {0x1F1, 12},
        {0x1F2, 8},  {0x1F3, 6},  {0x1F7, 50}, {0x1F8, 25}, {0x1F9, 15},  {0x215, 10},
};
// Actuator numbers 1 to 16 and their type; -1 where the number is equipment.
const int ActuatorType[17] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, 10, 12, 11, 8, 9};

Crits Expected(uint32_t Code)
{
	bool Rear = Code & 0x10000;
	uint32_t Item = Code & ~0x10000u; // only bit 16 is taken off

	if (Item >= 1 && Item <= 16 && ActuatorType[Item] >= 0)
		return Crits{ACTUATOR, (signed char)ActuatorType[Item], 1, 1};
	if (Item == 9 || Item == 11)
		return Crits{EQUIPMENT, (signed char)(Item == 11), 1, 1};
	if (Item == 10)
		return Crits{EQUIPMENT, 0, 3, 1};
	for (int k = 0; k < 17; k++)
		if (Item == (uint32_t)Weapons[k][0])
			return Crits{WEAPON, (signed char)k, (signed char)Weapons[k][1],
			             (signed char)(Rear ? -1 : 0)};
	for (int k = 0; k < 13; k++)
		if ((Code & 0xFFFF) == (uint32_t)Ammo[k][0]) // the upper half is not looked at
			return Crits{AMMO, (signed char)(k == 12 ? 13 : k), 1,
			             (signed char)Ammo[k][1]};
	return Crits{NULLS, 0, 1, 0};
}

// The weapon type of an HMP weapon code, from the same list.
int ExpectedWeapon(int Code)
{
	for (int k = 0; k < 17; k++)
		if (Code == Weapons[k][0])
			return k;
	return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
	uint32_t Code = 0;
	for (size_t k = 0; k < Size && k < 4; k++)
		Code |= (uint32_t)Data[k] << (8 * k);

	Crits Got = GetWeaponType((int32_t)Code);
	Crits Want = Expected(Code);
	if (memcmp(&Got, &Want, sizeof Got) != 0) {
		fprintf(stderr, "GetWeaponType(0x%08X) gives %d %d %d %d, not %d %d %d %d\n", Code,
		        Got.Class, Got.Type, Got.Size, Got.State, Want.Class, Want.Type, Want.Size,
		        Want.State);
		abort();
	}
	int Low = (int)(Code & 0xFFFF);
	if (ConvertHMPWeap(Low) != ExpectedWeapon(Low) ||
	    ConvertHMPWeap((int)Code) != ExpectedWeapon((int)Code)) {
		fprintf(stderr, "ConvertHMPWeap(0x%08X) gives %d\n", Code,
		        ConvertHMPWeap((int)Code));
		abort();
	}
	return 0;
}
