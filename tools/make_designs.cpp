// Writes COUNT varied HMP designs into FOLDER, the same ones on every run:
// make_designs FOLDER COUNT. Model codes come from a small pool, so several
// designs share one; some codes have bytes above 0x7F, some are refused,
// some files are cut short. The page's tests convert them against the
// native build.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hmp_design.h"

namespace {

// The one state behind every draw. Adding, removing or reordering a draw changes everything
// generated after it.
NumberSequence Sequence = {12345};

uint32_t Next(uint32_t Limit)
{
	return Sequence.Next(Limit);
}

// Two codes are split into adjacent literals because a hex escape takes every hex digit that
// follows: unsplit, the "fe" of "fer" would join \xA4.
const char *const Codes[] = {"WDN-5K",
                             "AS7-D",
                             "B-1",
                             "HBK-4G",
                             "x/y",
                             "LCT-1V",
                             "\xA2",
                             "Dr\xC4"
                             "ng",
                             "K\xC3\xA4"
                             "fer",
                             "\x80\x9F-1",
                             "ok:no",
                             ""};
const char *const Names[] = {"Warden",      "Atlas",   "Hunchback", "Locust",
                             "<b>Bold</b>", "Caf\xE9", "Jaeger",    "Z"};
const uint16_t WeaponCodes[] = {53, 56, 57, 58, 99, 1, 2, 3, 10, 20, 30, 40, 50, 60, 70};
const int32_t SlotCodes[] = {0,  0,    0,    1,    2,     3,       4,          5,  6,
                             7,  8,    9,    10,   11,    12,      13,         14, 15,
                             16, 0x39, 0x3A, 0x63, 0x1F0, 0x10035, 0x7FFFFFFF, -1};

HmpDesign Design()
{
	HmpDesign D;
	// 0 to 100 tons in steps of 5, which fits the signed byte.
	D.Tonnage = (int8_t)(Next(21) * 5);
	D.Name = Names[Next(sizeof Names / sizeof *Names)];
	D.Model = Codes[Next(sizeof Codes / sizeof *Codes)];
	D.Level = (uint16_t)Next(6);
	// One design in four, on average, draws a length from 0 to 29; the others keep 2. The length
	// counts two bytes more than the block that follows, so 10 gives 8 spaces, and 0, 1 and 2 give
	// none.
	D.BF2Length = (int8_t)(Next(4) == 0 ? Next(30) : 2);
	D.BF2Block = std::vector<uint8_t>(D.BF2Length > 2 ? (size_t)D.BF2Length - 2 : 0, ' ');
	D.Walk = (uint16_t)Next(9);
	D.Jump = (uint16_t)Next(6);
	D.HS = (uint16_t)(10 + Next(10));
	for (uint16_t &A : D.Armour)
		A = (uint16_t)Next(40);
	for (uint16_t &A : D.Rear)
		A = (uint16_t)Next(12);
	int Count = (int)Next(10);
	for (int k = 0; k < Count; k++) {
		HmpWeapon W;
		W.Number = (uint16_t)(1 + Next(3));
		// About a quarter of the codes are drawn from 0 to 399, to mix arbitrary codes with those
		// of the table.
		W.Code = Next(4) == 0 ? (uint16_t)Next(400)
		                      : WeaponCodes[Next(sizeof WeaponCodes / sizeof *WeaponCodes)];
		W.Loc = (uint16_t)Next(12);
		W.Ammo = (uint16_t)Next(50);
		W.U2 = (uint16_t)Next(3);
		W.Name = "Weapon " + std::to_string(k);
		D.Weapons.push_back(W);
	}
	for (int32_t &Code : D.Slots)
		Code = SlotCodes[Next(sizeof SlotCodes / sizeof *SlotCodes)];
	return D;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: make_designs FOLDER COUNT\n");
		return 1;
	}
	int Count = atoi(argv[2]);
	for (int k = 0; k < Count; k++) {
		std::vector<uint8_t> Data = Bytes(Design());
		// Data is never empty here, since Bytes writes its fixed fields for any design, so the
		// limit passed to Next is not zero. The new length runs from 0 to one less than the full
		// size.
		if (Next(8) == 0)
			Data.resize(Next((uint32_t)Data.size())); // cut short
		char Name[64];
		snprintf(Name, sizeof Name, "%s/gen-%04d.hmp", argv[1], k);
		FILE *Out = fopen(Name, "wb");
		// A file cut to nothing skips fwrite, as fopen has already created it. fclose is checked
		// too, because buffered bytes may fail to reach the disk only then.
		if (Out == nullptr ||
		    (!Data.empty() && fwrite(Data.data(), 1, Data.size(), Out) != Data.size()) ||
		    fclose(Out) != 0) {
			fprintf(stderr, "make_designs: cannot write %s\n", Name);
			return 1;
		}
	}
	return 0;
}
