// Writes the seed corpus of the conversion's fuzz target, designs built
// from their fields:
//   make_seeds DIR   writes DIR/convert/*.hmp
// The designs are the bundled example, its cuts at the edges of its fields,
// and designs that push each length, count and table to its limits.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "hmp_design.h"

namespace {

using ByteVec = std::vector<uint8_t>;

int Failed = 0;

void Write(const std::string &Name, const ByteVec &Data)
{
	FILE *F = fopen(Name.c_str(), "wb");
	if (F == nullptr ||
	    (!Data.empty() && fwrite(Data.data(), 1, Data.size(), F) != Data.size()))
		Failed = 1;
	if (F != nullptr && fclose(F) != 0)
		Failed = 1;
}

// Designs at the limits of the layout, each from the example.
std::vector<std::pair<std::string, HmpDesign>> Designs()
{
	std::vector<std::pair<std::string, HmpDesign>> Out;
	auto Add = [&](const std::string &Name, auto Change) {
		HmpDesign D = ExampleDesign();
		Change(D);
		Out.push_back({Name, D});
	};
	Add("example", [](HmpDesign &) {});
	Add("long-texts", [](HmpDesign &D) {
		D.Name = std::string(255, 'N');
		D.NameLenHigh = 0xFF;
		D.Model = std::string(40, 'M');
		D.Weapons[0].Name = std::string(300, 'W');
	});
	Add("empty-texts", [](HmpDesign &D) {
		D.Name.clear();
		D.Model.clear();
		for (HmpWeapon &W : D.Weapons)
			W.Name.clear();
	});
	Add("refused-code", [](HmpDesign &D) { D.Model = "../up"; });
	Add("odd-code", [](HmpDesign &D) { D.Model = std::string("a\0b\xFF", 4); });
	Add("bf2-extremes", [](HmpDesign &D) {
		D.BF2Length = 127;
		D.BF2Block = ByteVec(125, 0x7F);
	});
	Add("bf2-negative", [](HmpDesign &D) {
		D.BF2Length = -112;
		D.BF2Block.clear();
	});
	Add("many-entries", [](HmpDesign &D) {
		D.Weapons = {{30, 57, 4, 0, 0, "A"},
		             {30, 99, 15, 0, 0, "B"},
		             {65535, 105, 16, 0, 0, "C"}};
	});
	Add("unknown-weapons", [](HmpDesign &D) {
		D.Weapons = {{5, 54, 9, 1, 2, "X"},
		             {0, 57, 0, 0, 0, ""},
		             {3, 65535, 65535, 65535, 65535, "Y"}};
	});
	Add("count-past-records", [](HmpDesign &D) { D.WeaponCount = 300; });
	Add("count-65535-then-end", [](HmpDesign &D) {
		D.WeaponCount = 65535;
		D.Weapons.clear();
		D.Slots.clear();
		D.Trailer.clear();
	});
	Add("name-runs-past-end", [](HmpDesign &D) {
		D.Weapons.push_back({1, 53, 7, 0, 0, ""});
		D.WeaponCount = 7;
		D.Slots.clear();
		D.Trailer = {0xFF, 0xFF, 0x10, 0x00}; // read as the next record's start
	});
	Add("slot-overruns", [](HmpDesign &D) {
		for (int Position = 1; Position <= 8; Position++)
			SetSlots(D, Position,
			         {0x10035, 0x201F0, 0x30035, 0x10001, 10, 0, 0, 0, 0, 0, 0, 65});
		D.Trailer.clear();
	});
	Add("twelve-items", [](HmpDesign &D) {
		for (int Position = 1; Position <= 8; Position++)
			SetSlots(D, Position, std::vector<int32_t>(12, Position == 4 ? 3 : 0x1DF));
	});
	Add("hatchet-arms", [](HmpDesign &D) {
		SetSlots(D, 1, {1, 2, 3, 4});
		SetSlots(D, 4, {4, 3, 2, 1});
		D.Level = 4;
		D.Tonnage = -128;
	});
	return Out;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: make_seeds DIR\n");
		return 2;
	}
	std::string Dir = argv[1];
	mkdir(Dir.c_str(), 0755);
	mkdir((Dir + "/convert").c_str(), 0755);

	for (const auto &[Name, D] : Designs())
		Write(Dir + "/convert/" + Name + ".hmp", Bytes(D));

	// The example cut after each of its first 200 bytes, then every 16.
	ByteVec Whole = Bytes(ExampleDesign());
	for (size_t Len = 0; Len < Whole.size(); Len += Len < 200 ? 1 : 16)
		Write(Dir + "/convert/cut-" + std::to_string(Len) + ".hmp",
		      ByteVec(Whole.begin(), Whole.begin() + (long)Len));

	return Failed;
}
