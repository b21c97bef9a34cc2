// A writer of HMP design files from their fields, for the bundled example
// and for tests: every byte of the layout has a field here. Beside it, what
// the tests, the fuzz targets' checks and the design generator share: the
// names in a folder, and a fixed sequence of numbers for generated designs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct HmpWeapon {
	uint16_t Number = 1; // how many alike entries the record stands for
	uint16_t Code = 0;   // HMP weapon code
	uint16_t Loc = 0;    // HMP location code
	uint16_t Ammo = 0;
	uint16_t U2 = 0;
	std::string Name; // its length goes into the record
};

struct HmpDesign {
	std::string Lead = "V5.00"; // 5 bytes, not read
	int8_t BlockType = 1;       // byte 0 of the 14-byte block
	int8_t Tonnage = 0;         // byte 12 of the 14-byte block
	std::string Name;
	uint8_t NameLenHigh = 0; // second byte of the name length
	std::string Model;
	uint8_t ModelLenHigh = 0;
	uint16_t Year = 0;
	uint16_t Level = 0;
	int32_t Cost = 0;
	int8_t BF2Length = 2;          // byte 22 of the 26-byte block
	std::vector<uint8_t> BF2Block; // written after it, whatever BF2Length says
	uint16_t TechBase = 0;
	uint16_t Legs = 0;
	uint16_t ISType = 0;
	uint16_t EngineRating = 0;
	uint16_t EngineType = 0;
	uint16_t Walk = 0;
	uint16_t Jump = 0;
	uint16_t HS = 0;
	uint16_t HSType = 0;
	uint16_t ArmourType = 0;
	uint16_t Armour[8] = {}; // front armour, HMP positions 1 to 8
	uint16_t Rear[3] = {};   // the three further armour values
	uint16_t MType = 0;
	std::vector<HmpWeapon> Weapons;
	int32_t WeaponCount = -1; // the count field; -1 writes Weapons.size()
	std::vector<int32_t> Slots = std::vector<int32_t>(96); // slot codes
	std::vector<uint8_t> Trailer; // bytes after the slot table, not read
};

// Sets the twelve codes of HMP position Position (1 to 8); missing codes
// stay 0.
void SetSlots(HmpDesign &D, int Position, const std::vector<int32_t> &Codes);

// Sets the armour: Front for HMP positions 1 to 8 (left arm, left torso,
// left leg, right arm, right torso, right leg, head, centre torso), Rear
// for the rear of the left, right and centre torso.
void SetArmour(HmpDesign &D, const std::array<uint16_t, 8> &Front,
               const std::array<uint16_t, 3> &Rear);

// The design's file bytes, integers little-endian.
std::vector<uint8_t> Bytes(const HmpDesign &D);

// The bundled example: a 50-ton design with full armour, four weapon
// records and a filled slot table, every code the one its name has.
HmpDesign ExampleDesign();

// The second bundled example, which shows notes: a weapon code that has no
// .mec type, and its slot codes, which are not recognised.
HmpDesign NotesExampleDesign();

// The names in the folder Dir, sorted, without "." and ".."; none when it
// cannot be read.
std::vector<std::string> ListDir(const std::string &Dir = ".");

// A fixed sequence of numbers, the same on every run: a design generated
// from it is the same design every time.
struct NumberSequence {
	uint32_t State;
	// The next number, 0 to Below - 1.
	uint32_t Next(uint32_t Below)
	{
		State = State * 1103515245u + 12345u;
		return (State >> 8) % Below;
	}
};
