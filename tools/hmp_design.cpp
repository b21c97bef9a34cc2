/*
 * Turns the fields of a design into the bytes of an HMP file and fills in two complete designs to
 * write. Those designs place their values by HMP position through SetArmour and SetSlots; Bytes
 * then goes through the fields in file order and appends each with the Put functions. Nothing is
 * checked on the way: a length or count that disagrees with its data is written as given, so a
 * caller can build malformed files. ListDir stands apart and only reads a folder.
 */
#include "hmp_design.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>

namespace {

// Higher bits are dropped, so Put16 and Put32 can pass a shifted value without masking it.
void Put8(std::vector<uint8_t> &Out, int Value)
{
	Out.push_back((uint8_t)(Value & 0xFF));
}

void Put16(std::vector<uint8_t> &Out, int Value)
{
	Put8(Out, Value);
	Put8(Out, Value >> 8);
}

// Works on the unsigned bits, so a negative code keeps its pattern: -1 gives FF FF FF FF, and the
// cost 4212500 (0x404714) gives 14 47 40 00.
void Put32(std::vector<uint8_t> &Out, int32_t Value)
{
	uint32_t Bits = (uint32_t)Value;
	for (int Shift = 0; Shift < 32; Shift += 8)
		Put8(Out, (int)(Bits >> Shift));
}

void PutText(std::vector<uint8_t> &Out, const std::string &Text)
{
	Out.insert(Out.end(), Text.begin(), Text.end());
}

} // namespace

void SetSlots(HmpDesign &D, int Position, const std::vector<int32_t> &Codes)
{
	// Position must be at least 1. Position 3 covers indexes 24 to 35.
	size_t Start = (size_t)(Position - 1) * 12;
	if (D.Slots.size() < Start + 12)
		D.Slots.resize(Start + 12);
	// All twelve entries are overwritten, so codes from an earlier call do not linger; codes after
	// the twelfth are ignored.
	for (size_t k = 0; k < 12; k++)
		D.Slots[Start + k] = k < Codes.size() ? Codes[k] : 0;
}

void SetArmour(HmpDesign &D, const std::array<uint16_t, 8> &Front,
               const std::array<uint16_t, 3> &Rear)
{
	for (size_t k = 0; k < 8; k++)
		D.Armour[k] = Front[k];
	for (size_t k = 0; k < 3; k++)
		D.Rear[k] = Rear[k];
}

// The order of the statements is the file layout: moving one shifts every later field.
std::vector<uint8_t> Bytes(const HmpDesign &D)
{
	std::vector<uint8_t> Out;

	PutText(Out, D.Lead);
	std::vector<uint8_t> Block(14);
	Block[0] = (uint8_t)D.BlockType;
	Block[12] = (uint8_t)D.Tonnage;
	Out.insert(Out.end(), Block.begin(), Block.end());
	// Only the low byte comes from the size. For a name of 300 characters this writes 44, and
	// NameLenHigh must be 1 for the two bytes to give 300 again.
	Put8(Out, (int)D.Name.size());
	Put8(Out, D.NameLenHigh);
	PutText(Out, D.Name);
	Put8(Out, (int)D.Model.size());
	Put8(Out, D.ModelLenHigh);
	PutText(Out, D.Model);
	Put16(Out, D.Year);
	Put16(Out, D.Level);
	Put32(Out, D.Cost);
	std::vector<uint8_t> Block26(26);
	Block26[22] = (uint8_t)D.BF2Length;
	Out.insert(Out.end(), Block26.begin(), Block26.end());
	Out.insert(Out.end(), D.BF2Block.begin(), D.BF2Block.end());
	for (int Value : {D.TechBase, D.Legs, D.ISType, D.EngineRating, D.EngineType, D.Walk,
	                  D.Jump, D.HS, D.HSType, D.ArmourType})
		Put16(Out, Value);
	// Each front value sits in the middle of three 16-bit words, six bytes per position; the rear
	// values follow without padding.
	for (uint16_t Value : D.Armour) {
		Put16(Out, 0);
		Put16(Out, Value);
		Put16(Out, 0);
	}
	for (uint16_t Value : D.Rear)
		Put16(Out, Value);
	Put16(Out, D.MType);
	// A WeaponCount of 0 or more replaces the count field only; the loop below still writes every
	// record in Weapons.
	Put16(Out, D.WeaponCount >= 0 ? D.WeaponCount : (int)D.Weapons.size());
	for (const HmpWeapon &W : D.Weapons) {
		for (int Value : {W.Number, W.Code, W.Loc, W.Ammo, W.U2})
			Put16(Out, Value);
		Put16(Out, (int)W.Name.size());
		PutText(Out, W.Name);
	}
	for (int32_t Code : D.Slots)
		Put32(Out, Code);
	Out.insert(Out.end(), D.Trailer.begin(), D.Trailer.end());
	return Out;
}

HmpDesign ExampleDesign()
{
	HmpDesign D;

	D.Tonnage = 50;
	D.Name = "Warden";
	D.Model = "WDN-5K";
	D.Year = 3051;
	D.Level = 2;
	D.Cost = 4212500;
	D.BF2Length = 16; // a 14-byte block follows, skipped
	D.BF2Block = std::vector<uint8_t>(14, ' ');
	D.EngineRating = 250;
	D.Walk = 5;
	D.Jump = 3;
	D.HS = 12;
	SetArmour(D, {16, 20, 24, 16, 20, 24, 9, 28}, {6, 6, 8});

	D.Weapons = {
	        {1, 55, 4, 0, 0, "Large Laser"},  // right arm
	        {2, 56, 2, 0, 0, "Medium Laser"}, // left torso
	        {1, 105, 5, 15, 0, "SRM 6"},      // right torso, one ton of ammunition
	        {1, 57, 7, 0, 0, "Small Laser"},  // head, facing rear
	};

	// Ammunition codes hold the shots in their third byte, as real files do.
	const int32_t Srm6Ammo = 15 << 16 | 0x1F9;
	// A weapon's slots repeat its code in hex: 0x37 is the Large Laser's 55, and 0x38 stands twice
	// in the left torso for the two Medium Lasers.
	SetSlots(D, 1, {1, 2, 3});                                      // left arm
	SetSlots(D, 2, {0x38, 0x38, 9});                                // left torso
	SetSlots(D, 3, {5, 6, 7, 8, 11});                               // left leg
	SetSlots(D, 4, {1, 2, 3, 4, 0x37, 0x37});                       // right arm
	SetSlots(D, 5, {0x69, 0x69, Srm6Ammo, 10, 10, 10});             // right torso
	SetSlots(D, 6, {5, 6, 7, 8, 11});                               // right leg
	// 0x10039 is the Small Laser's code 57 (0x39) with bit 16 set for facing rear.
	SetSlots(D, 7, {12, 13, 0x10039, 14});                          // head, rear laser
	SetSlots(D, 8, {15, 15, 15, 16, 16, 16, 16, 15, 15, 15, 9, 9}); // centre torso
	D.Trailer = {0, 0, 0, 0};
	return D;
}

HmpDesign NotesExampleDesign()
{
	HmpDesign D;

	D.Tonnage = 35;
	D.Name = "Outrider";
	D.Model = "ORD-1X";
	D.Year = 3055;
	D.Level = 1;
	D.Cost = 3100000;
	D.EngineRating = 210;
	D.Walk = 6;
	D.HS = 10;
	SetArmour(D, {10, 12, 14, 10, 12, 14, 8, 16}, {4, 4, 6});

	D.Weapons = {
	        {1, 56, 1, 0, 0, "Medium Laser"},    // left arm
	        {1, 54, 2, 0, 0, "Prototype Laser"}, // left torso: a code with no .mec type
	        {2, 79, 8, 200, 0, "Machine Gun"},   // centre torso
	};

	SetSlots(D, 1, {1, 2, 3, 4, 0x38});                                   // left arm
	// 0x36 is the Prototype Laser's code 54; the ammunition code puts 200 shots above 0x1DF,
	// giving 0xC801DF.
	SetSlots(D, 2, {0x36, 0x36, 200 << 16 | 0x1DF});                      // left torso
	SetSlots(D, 3, {5, 6, 7, 8});                                         // left leg
	SetSlots(D, 4, {1, 2, 3, 4});                                         // right arm
	SetSlots(D, 5, {9, 9});                                               // right torso
	SetSlots(D, 6, {5, 6, 7, 8});                                         // right leg
	SetSlots(D, 7, {12, 13, 0, 14});                                      // head
	SetSlots(D, 8, {15, 15, 15, 16, 16, 16, 16, 15, 15, 15, 0x4F, 0x4F}); // centre torso
	return D;
}

std::vector<std::string> ListDir(const std::string &Dir)
{
	std::vector<std::string> Names;
	DIR *D = opendir(Dir.c_str());
	if (D == nullptr)
		return Names;
	while (dirent *E = readdir(D))
		if (strcmp(E->d_name, ".") != 0 && strcmp(E->d_name, "..") != 0)
			Names.push_back(E->d_name);
	closedir(D);
	// readdir promises no order, and callers compare whole lists. The sort is by byte value, so
	// capitals come before small letters.
	std::sort(Names.begin(), Names.end());
	return Names;
}
