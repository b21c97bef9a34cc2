#include "conversion_check.h"

#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include "hmp_design.h"
#include "hmp/hmp_reader.h"
#include "mech/mec_writer.h"
#include "mech/mech_record.h"

namespace {

// The design's bytes as the readers meet them, worked out from the offsets
// alone: a byte, or -1 anywhere past the end.
struct Input {
	const uint8_t *Data;
	size_t Size;

	int Byte(uint64_t At) const
	{
		return At < Size ? Data[At] : -1;
	}
	// A 16-bit field, each missing byte counting as -1.
	int Int(uint64_t At) const
	{
		return Byte(At) + 256 * Byte(At + 1);
	}
	// A 32-bit slot code, each missing byte counting as -1 in its place.
	int32_t Long(uint64_t At) const
	{
		uint32_t Value = 0;
		for (int k = 0; k < 4; k++)
			Value += (uint32_t)Byte(At + (uint64_t)k) << (8 * k);
		return (int32_t)Value;
	}
	// A length byte: a missing one is stored as 0xFF and counts 255.
	int Length(uint64_t At) const
	{
		return Byte(At) & 0xFF;
	}
	// A text of Len bytes as the record keeps it, into Kept (40 bytes): its
	// first 39 bytes at most, up to the first NUL.
	void Text(char *Kept, uint64_t At, int Len) const
	{
		int k = 0;
		for (; k < Len && k < 39; k++)
			Kept[k] = (char)(Byte(At + (uint64_t)k) & 0xFF);
		Kept[k] = '\0';
	}
	std::string Text(uint64_t At, int Len) const
	{
		char Kept[40];
		Text(Kept, At, Len);
		return Kept;
	}
};

std::string ReadWhole(const std::string &Name)
{
	std::string Data;
	FILE *F = fopen(Name.c_str(), "rb");
	if (F == nullptr)
		return Data;
	for (int C; (C = getc(F)) != EOF;)
		Data += (char)C;
	fclose(F);
	return Data;
}

std::string Quoted(const std::string &Text)
{
	std::string Out = "\"";
	for (char Ch : Text) {
		unsigned char C = (unsigned char)Ch;
		char Buf[8];
		snprintf(Buf, sizeof Buf, C >= 0x20 && C < 0x7F && C != '"' ? "%c" : "\\x%02X", C);
		Out += Buf;
	}
	return Out + "\"";
}

// The folder must hold the one .mec file of the record, or nothing when
// the model code is refused; the file is removed after the look.
std::string CheckFolder(int Saved, const std::string &Name, const std::string &Code, int W, int N)
{
	std::vector<std::string> Files = ListDir();
	if (strpbrk(Code.c_str(), "/\\:") != nullptr) {
		if (Saved != 1)
			return "a refused model code " + Quoted(Code) + " gave " +
			       std::to_string(Saved);
		if (!Files.empty())
			return "a refused model code left " + Quoted(Files[0]);
		return "";
	}
	std::string File = Code + ".mec";
	if (Saved != 0)
		return "SaveMech gave " + std::to_string(Saved) + " for " + Quoted(File);
	if (Files.size() != 1 || Files[0] != File) {
		std::string Listed;
		for (const std::string &F : Files)
			Listed += " " + Quoted(F);
		return "the folder holds" + Listed + ", not just " + Quoted(File);
	}
	std::string Mec = ReadWhole(File);
	remove(File.c_str());

	size_t a = Name.size(), b = Code.size();
	size_t Want = 74 + a + b + 2 * (size_t)W + 4 * (size_t)N;
	if (Mec.size() != Want)
		return File + " has " + std::to_string(Mec.size()) + " bytes, not " +
		       std::to_string(Want);
	if ((unsigned char)Mec.back() != 0x7F)
		return File + " does not end in 0x7F";
	if (Mec.compare(13, a + b + 2, Name + '\0' + Code + '\0') != 0)
		return File + " does not hold the name and model code at byte 13";
	if ((unsigned char)Mec[15 + a + b + 48] != W)
		return File + " has the wrong weapon count";
	return "";
}

} // namespace

int ConvertDesign(const uint8_t *Data, size_t Size)
{
	static char String[40]; // the reader's scratch buffer, as in the run

	static uint8_t None; // a buffer for the empty design

	Mech = rMech{};
	FILE *HMP = fmemopen(Size ? const_cast<uint8_t *>(Data) : &None, Size, "rb");
	if (HMP == nullptr)
		return -1;
	ReadHMPDesign(HMP, String);
	ReadHMPCrits(HMP);
	fclose(HMP);
	return SaveMech();
}

std::string CheckConversion(const uint8_t *Data, size_t Size, const std::string &Report, int Saved)
{
	const Input In{Data, Size};

	// The header up to the weapon count, each field where the lengths
	// before it put it.
	uint64_t At = 19;
	int NameLen = In.Length(At);
	std::string Name = In.Text(At + 2, NameLen);
	At += 2 + (uint64_t)NameLen;
	int CodeLen = In.Length(At);
	std::string Code = In.Text(At + 2, CodeLen);
	At += 2 + (uint64_t)CodeLen;
	At += 8; // year, level, cost
	int BF2Length = (signed char)In.Length(At + 22);
	At += 26 + (uint64_t)(BF2Length > 2 ? BF2Length - 2 : 0);
	At += 20 + 48 + 6 + 2;  // engine to armour type, armour, myomer
	int Count = In.Int(At); // negative when cut short: no records
	At += 2;

	if (Name != Mech.Name)
		return "the name is " + Quoted(Mech.Name) + ", not " + Quoted(Name);
	if (Code != Mech.Code)
		return "the model code is " + Quoted(Mech.Code) + ", not " + Quoted(Code);
	if (Mech.Tons != (signed char)In.Length(17))
		return "the tonnage is " + std::to_string(Mech.Tons);

	// One line per record, in order, each from the record's own bytes; a
	// record of a known weapon adds its count of entries, up to 40 in all.
	size_t Pos = 0;
	int W = 0;
	for (int i = 0; i < Count; i++) {
		uint16_t Number = (uint16_t)In.Int(At), Weapon = (uint16_t)In.Int(At + 2),
		         Loc = (uint16_t)In.Int(At + 4), Ammo = (uint16_t)In.Int(At + 6),
		         U2 = (uint16_t)In.Int(At + 8), MLen = (uint16_t)In.Int(At + 10);
		char WeapName[40];
		In.Text(WeapName, At + 12, MLen);
		At += 12 + (uint64_t)MLen;

		int Type = ConvertHMPWeap(Weapon);
		int Place = ConvertHMPLoc(Loc);
		char Line[160];
		int Len = snprintf(Line, sizeof Line, "Weapon #%d : %d %d %d Ammo:%i %i %s\n", i,
		                   (uint16_t)Place, (uint16_t)Type, Number, Ammo, U2, WeapName);
		if (Report.compare(Pos, (size_t)Len, Line, (size_t)Len) != 0)
			return "line " + std::to_string(i) + " of " + std::to_string(Count) +
			       " is " + Quoted(Report.substr(Pos, (size_t)Len)) + ", not " +
			       Quoted(Line);
		Pos += (size_t)Len;

		for (int k = 0; Type >= 0 && k < Number && W < 40; k++, W++)
			if (Mech.Weapon[W].Type != (signed char)Type || Mech.Weapon[W].Loc != Place)
				return "weapon entry " + std::to_string(W) + " is not record " +
				       std::to_string(i) + "'s";
	}
	if (Pos != Report.size())
		return "the report goes on after " + std::to_string(Count > 0 ? Count : 0) +
		       " lines: " + Quoted(Report.substr(Pos, 80));
	if (Mech.NumWeap < 0 || Mech.NumWeap > 40 || Mech.NumWeap != W)
		return "NumWeap is " + std::to_string(Mech.NumWeap) + ", not " + std::to_string(W);

	// The slot table from where the records end, a block per location in
	// HMP order: codes are taken while fewer than 12 have been read for
	// the location, an item's continuation codes counted and passed over.
	const int Rows[8] = {5, 3, 7, 4, 2, 6, 0, 1};
	for (int r : Rows) {
		int Stored = 0;
		for (int Read = 0; Read < 12;) {
			Crits Item = GetWeaponType(In.Long(At));
			At += 4;
			Read++;
			if (Item.Class == NULLS && Item.Type == 0)
				continue;
			if (Stored == 12 || memcmp(&Mech.Crit[r][Stored], &Item, sizeof Item) != 0)
				return "item " + std::to_string(Stored) + " of location " +
				       std::to_string(r) + " is not the code's at byte " +
				       std::to_string(At - 4);
			Stored++;
			if (Item.Size > 1) {
				At += 4 * (uint64_t)(Item.Size - 1);
				Read += Item.Size - 1;
			}
		}
		if (Mech.CritSlot[r] != Stored)
			return "location " + std::to_string(r) + " holds " +
			       std::to_string(Mech.CritSlot[r]) + " items, not " +
			       std::to_string(Stored);
	}

	int N = 0;
	for (int l = 0; l < 8; l++) {
		if (Mech.CritSlot[l] < 0 || Mech.CritSlot[l] > 12)
			return "CritSlot[" + std::to_string(l) + "] is " +
			       std::to_string(Mech.CritSlot[l]);
		N += Mech.CritSlot[l];
	}
	return CheckFolder(Saved, Name, Code, W, N);
}
