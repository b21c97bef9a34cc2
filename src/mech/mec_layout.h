// The layout of a .mec record, written out once: its fields in the order of
// the file. The writer writes them, the reader checks them, and mecinfo's
// text and JSON views name them, each walking this one table.
#pragma once

#include <cstddef>

#include "mech/mech_record.h"

// The version text at bytes 2 to 9 of every .mec file, its NUL included.
inline constexpr char MecVersion[8] = "ZEL0.1a";

// The byte that closes each of the four sections.
inline constexpr int MEC_SECTION_MARK = 0x7F;

enum MecFieldKind : unsigned char {
	MEC_LEAD,      // byte 0: written as 0, read and shown as the file holds it
	MEC_VERSION,   // the version text and its NUL (Bytes), written as a string
	MEC_FIXED,     // Width bytes that every file holds (Bytes)
	MEC_BYTE,      // one member (Byte) as one byte
	MEC_TEXT,      // a member text (Text) and its NUL: at most 39 characters
	MEC_LOCATIONS, // one byte of a row member (Row) for each of Width locations
	MEC_STRUCTURE, // the same for the structure bytes, which the writer derives
	               // from Tons (StructureBytes) rather than taking them from Row
	MEC_WEAPONS,   // the count Byte, then the parts of each weapon entry
	MEC_ITEMS,     // for each of Width locations, its count in Row, then the
	               // parts of each of its items
	MEC_SECTION,   // the section mark, closing the section Name
};

// One row of the layout. The writer walks the table as it is compiled, so
// only mecinfo and the page carry it.
struct MecField {
	MecFieldKind Kind;
	unsigned char Width = 0;    // bytes of MEC_FIXED and MEC_VERSION, locations of a row
	unsigned char Most = 0;     // the largest count of a list: the room of the record
	const char *Name = nullptr; // as the text view and the reader's messages say it
	const char *Key = nullptr;  // as the JSON view names it
	const char *List = nullptr; // the JSON view's key of the entries of a list
	union {
		int rMech::*Byte = nullptr; // MEC_BYTE, and the count of MEC_WEAPONS
		char (rMech::*Text)[40];    // MEC_TEXT
		int (rMech::*Row)[12];      // MEC_LOCATIONS, MEC_STRUCTURE, the counts of MEC_ITEMS
		const char *Bytes;          // MEC_FIXED and MEC_VERSION
	};
};

// One member as one byte, named as the record names it.
constexpr MecField MecByteField(const char *Name, int rMech::*Member)
{
	return {.Kind = MEC_BYTE, .Name = Name, .Key = Name, .Byte = Member};
}

// The section mark closing the section Name.
constexpr MecField MecSectionField(const char *Name)
{
	return {.Kind = MEC_SECTION, .Name = Name, .Byte = nullptr};
}

inline constexpr MecField MecFields[] = {
        {.Kind = MEC_LEAD, .Name = "lead byte", .Key = "Lead", .Byte = nullptr},
        MecByteField("TechBase", &rMech::TechBase),
        {.Kind = MEC_VERSION, .Width = 8, .Name = "version text", .Bytes = MecVersion},
        {.Kind = MEC_FIXED, .Width = 3, .Name = "fixed bytes", .Bytes = "19A"},
        {.Kind = MEC_TEXT, .Name = "Name", .Key = "Name", .Text = &rMech::Name},
        {.Kind = MEC_TEXT, .Name = "Code", .Key = "Code", .Text = &rMech::Code},
        MecByteField("Type", &rMech::Type),
        MecByteField("Tons", &rMech::Tons),
        MecByteField("Walk", &rMech::Walk),
        MecByteField("Jump", &rMech::Jump),
        MecByteField("HeatSinks", &rMech::HeatSinks),
        MecByteField("LeftArm", &rMech::LeftArm),
        MecByteField("RightArm", &rMech::RightArm),
        {.Kind = MEC_LOCATIONS,
         .Width = 11,
         .Name = "Armour",
         .Key = "Armour",
         .Row = &rMech::Armour},
        {.Kind = MEC_STRUCTURE,
         .Width = 8,
         .Name = "structure",
         .Key = "Structure",
         .Row = &rMech::Struct},
        MecSectionField("the first section"),
        MecByteField("EngineType", &rMech::EngineType),
        MecByteField("GyroType", &rMech::GyroType),
        MecByteField("CockPitType", &rMech::CockPitType),
        MecByteField("SensorType", &rMech::SensorType),
        MecByteField("MyomerType", &rMech::MyomerType),
        MecByteField("StructType", &rMech::StructType),
        MecByteField("ArmourType", &rMech::ArmourType),
        MecByteField("HeatSinkType", &rMech::HeatSinkType),
        MecByteField("NullSigType", &rMech::NullSigType),
        MecByteField("BAPType", &rMech::BAPType),
        MecByteField("ECMType", &rMech::ECMType),
        MecByteField("C3Type", &rMech::C3Type),
        MecByteField("AMSType", &rMech::AMSType),
        MecByteField("MASCType", &rMech::MASCType),
        MecByteField("CompType", &rMech::CompType),
        MecByteField("ARTType", &rMech::ARTType),
        MecByteField("CaseType", &rMech::CaseType),
        MecByteField("CaseLoc", &rMech::CaseLoc),
        MecByteField("RightHatchetType", &rMech::RightHatchetType),
        MecByteField("LeftHatchetType", &rMech::LeftHatchetType),
        MecSectionField("the second section"),
        {.Kind = MEC_WEAPONS,
         .Most = sizeof Mech.Weapon / sizeof Mech.Weapon[0],
         .Name = "NumWeap",
         .Key = "NumWeap",
         .List = "Weapon",
         .Byte = &rMech::NumWeap},
        MecSectionField("the weapon list"),
        {.Kind = MEC_ITEMS,
         .Width = 8,
         .Most = sizeof Mech.Crit[0] / sizeof Mech.Crit[0][0],
         .Name = "CritSlot",
         .Key = "CritSlot",
         .List = "Crit",
         .Row = &rMech::CritSlot},
        MecSectionField("the item lists, the last byte"),
};
inline constexpr size_t MecFieldCount = sizeof MecFields / sizeof MecFields[0];

// The parts of a weapon entry and of an item, each one byte, in the order of
// the file.
inline constexpr const char *MecWeaponParts[] = {"Type", "Loc"};
struct MecItemPart {
	const char *Name;
	signed char Crits::*Member;
};
inline constexpr MecItemPart MecItemParts[] = {{"Class", &Crits::Class},
                                               {"Type", &Crits::Type},
                                               {"Size", &Crits::Size},
                                               {"State", &Crits::State}};

// Bytes of the longest record: both texts of 39 characters and every list
// full.
constexpr size_t MecLongestRecord()
{
	size_t Bytes = 0;
	for (const MecField &F : MecFields) {
		switch (F.Kind) {
		case MEC_VERSION:
		case MEC_FIXED:
		case MEC_LOCATIONS:
		case MEC_STRUCTURE: Bytes += (size_t)F.Width; break;
		case MEC_TEXT: Bytes += sizeof Mech.Name; break;
		case MEC_WEAPONS:
			Bytes +=
			        1 + sizeof MecWeaponParts / sizeof *MecWeaponParts * (size_t)F.Most;
			break;
		case MEC_ITEMS:
			Bytes += (size_t)F.Width *
			         (1 + sizeof MecItemParts / sizeof *MecItemParts * (size_t)F.Most);
			break;
		default: Bytes += 1; break;
		}
	}
	return Bytes;
}

// Where the version text begins: behind the one-byte fields before it.
constexpr size_t MecVersionAt()
{
	size_t At = 0;
	for (size_t k = 0; MecFields[k].Kind != MEC_VERSION; k++)
		At += MecFields[k].Kind == MEC_FIXED ? (size_t)MecFields[k].Width : 1;
	return At;
}
