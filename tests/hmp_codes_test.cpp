// Translation of weapon, location and slot codes.
#include <cstring>

#include "hmp/hmp_reader.h"
#include "support.h"

TEST(ConvertHMPWeap, EveryTableRowAndCodesOutsideIt)
{
	const int Codes[] = {53, 55, 56, 57, 58, 62, 63, 64, 65, 79, 96, 97, 98, 99, 103, 104, 105};
	for (int Type = 0; Type < 17; Type++)
		EXPECT_EQ(ConvertHMPWeap(Codes[Type]), Type) << "code " << Codes[Type];
	for (int Code : {0, 1, 52, 54, 59, 60, 61, 66, 78, 80, 95, 100, 102, 106, 65535, -1})
		EXPECT_EQ(ConvertHMPWeap(Code), -1) << "code " << Code;
}

TEST(ConvertHMPLoc, EveryTableRowAndCodesOutsideIt)
{
	const struct {
		int Code, Loc;
	} Rows[] = {
	        {1, 5},  {2, 3},   {3, 7},  {4, 4},   {5, 2},  {6, 6},     {7, 0},
	        {8, 1},  {10, 10}, {13, 9}, {15, 15}, {16, 8}, {0, 1},     {9, 1},
	        {11, 1}, {12, 1},  {14, 1}, {17, 1},  {20, 1}, {65535, 1},
	};
	for (const auto &R : Rows)
		EXPECT_EQ(ConvertHMPLoc(R.Code), R.Loc) << "code " << R.Code;
}

static std::string Show(Crits C)
{
	return std::to_string(C.Class) + " " + std::to_string(C.Type) + " " +
	       std::to_string(C.Size) + " " + std::to_string(C.State);
}

TEST(GetWeaponType, EveryRowOfTheFourTables)
{
	const struct {
		int32_t Code;
		const char *Want;
	} Rows[] = {
	        // actuators: class 4, size 1, state 1
	        {0x01, "4 0 1 1"},
	        {0x02, "4 1 1 1"},
	        {0x03, "4 2 1 1"},
	        {0x04, "4 3 1 1"},
	        {0x05, "4 4 1 1"},
	        {0x06, "4 5 1 1"},
	        {0x07, "4 6 1 1"},
	        {0x08, "4 7 1 1"},
	        {0x0C, "4 10 1 1"},
	        {0x0D, "4 12 1 1"},
	        {0x0E, "4 11 1 1"},
	        {0x0F, "4 8 1 1"},
	        {0x10, "4 9 1 1"},
	        // equipment: class 3, state 1
	        {0x09, "3 0 1 1"},
	        {0x0A, "3 0 3 1"},
	        {0x0B, "3 1 1 1"},
	        // weapons: class 1, state 0
	        {0x35, "1 0 1 0"},
	        {0x37, "1 1 2 0"},
	        {0x38, "1 2 1 0"},
	        {0x39, "1 3 1 0"},
	        {0x3A, "1 4 3 0"},
	        {0x3E, "1 5 1 0"},
	        {0x3F, "1 6 4 0"},
	        {0x40, "1 7 7 0"},
	        {0x41, "1 8 10 0"},
	        {0x4F, "1 9 1 0"},
	        {0x60, "1 10 1 0"},
	        {0x61, "1 11 2 0"},
	        {0x62, "1 12 3 0"},
	        {0x63, "1 13 5 0"},
	        {0x67, "1 14 1 0"},
	        {0x68, "1 15 1 0"},
	        {0x69, "1 16 2 0"},
	        // ammunition: class 2, size 1; 200 is the byte 0xC8
	        {0x1CE, "2 0 1 45"},
	        {0x1CF, "2 1 1 20"},
	        {0x1D0, "2 2 1 10"},
	        {0x1D1, "2 3 1 5"},
	        {0x1DF, "2 4 1 -56"},
	        {0x1F0, "2 5 1 24"},
	        {0x1F1, "2 6 1 12"},
	        {0x1F2, "2 7 1 8"},
	        {0x1F3, "2 8 1 6"},
	        {0x1F7, "2 9 1 50"},
	        {0x1F8, "2 10 1 25"},
	        {0x1F9, "2 11 1 15"},
	        {0x215, "2 13 1 10"},
	};
	for (const auto &R : Rows)
		EXPECT_EQ(Show(GetWeaponType(R.Code)), R.Want) << std::hex << "code 0x" << R.Code;
}

TEST(GetWeaponType, RearFlagAndHighBits)
{
	const struct {
		int32_t Code;
		const char *Want;
	} Rows[] = {
	        {0x10035, "1 0 1 -1"}, // a rear weapon
	        {0x10041, "1 8 10 -1"},
	        {0x10001, "4 0 1 1"}, // the rear flag changes no other class
	        {0x1000A, "3 0 3 1"},
	        {0x101F0, "2 5 1 24"},
	        {0x201F0, "2 5 1 24"}, // ammunition ignores bits 16 to 31
	        {(int32_t)0xFFFF01CE, "2 0 1 45"},
	        {(int32_t)0xFEFF01CE, "2 0 1 45"}, // a code cut two bytes short
	        {0x20035, "0 0 1 0"},              // other classes need bits 17 to 31 clear
	        {0x30035, "0 0 1 0"},
	        {0x20001, "0 0 1 0"},
	        {(int32_t)0x80000009, "0 0 1 0"},
	        {0, "0 0 1 0"}, // empty and unknown codes
	        {0x11, "0 0 1 0"},
	        {0x36, "0 0 1 0"},
	        {0x214, "0 0 1 0"},
	        {0x10000, "0 0 1 0"},
	        {-16843009, "0 0 1 0"}, // a code wholly past the end
	        {-1, "0 0 1 0"},
	};
	for (const auto &R : Rows)
		EXPECT_EQ(Show(GetWeaponType(R.Code)), R.Want) << std::hex << "code 0x" << R.Code;
}

namespace {

// The item tables written out a second time, in a form of their own: item
// numbers by class. A weapon's and an ammunition's type is its place in its
// list, except for the last ammunition, whose type is 13.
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

// The item of slot code Code, by the rules for the rear flag (bit 16, taken
// off before the comparison, kept by weapons alone) and the upper bits
// (ammunition looks at the low half only).
Crits Expected(uint32_t Code)
{
	bool Rear = Code & 0x10000;
	uint32_t Item = Code & ~0x10000u;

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
		if ((Code & 0xFFFF) == (uint32_t)Ammo[k][0])
			return Crits{AMMO, (signed char)(k == 12 ? 13 : k), 1,
			             (signed char)Ammo[k][1]};
	return Crits{NULLS, 0, 1, 0};
}

int ExpectedWeapon(int64_t Code)
{
	for (int k = 0; k < 17; k++)
		if (Code == Weapons[k][0])
			return k;
	return -1;
}

} // namespace

// Every low half under the high halves that matter: none, the rear flag,
// the next bit, and all set (a negative code).
TEST(GetWeaponType, EveryLowHalfUnderFourHighHalves)
{
	int Wrong = 0;
	for (uint32_t High : {0x0u, 0x10000u, 0x20000u, 0xFFFF0000u})
		for (uint32_t Low = 0; Low <= 0xFFFF; Low++) {
			uint32_t Code = High | Low;
			Crits Got = GetWeaponType((int32_t)Code);
			Crits Want = Expected(Code);
			int Weapon = ConvertHMPWeap((int)(int32_t)Code);
			if (memcmp(&Got, &Want, sizeof Got) == 0 &&
			    Weapon == ExpectedWeapon((int32_t)Code))
				continue;
			if (++Wrong <= 10)
				ADD_FAILURE() << std::hex << "code 0x" << Code << ": " << Show(Got)
				              << ", not " << Show(Want) << "; weapon type "
				              << std::dec << Weapon;
		}
	EXPECT_EQ(Wrong, 0);
}
