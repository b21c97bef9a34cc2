// Names of locations, weapons and items, and the decoding of texts.
#include "inspect/names.h"

#include <cstring>

#include "platform/cp1252.h"

namespace {

const char *const Locations[11] = {
        "head",           "centre torso", "right torso", "left torso",        "right arm",
        "left arm",       "right leg",    "left leg",    "rear centre torso", "rear right torso",
        "rear left torso"};

// Weapon types 0 to 16: the weapons of HMP codes 53, 55 to 58, 62 to 65,
// 79, 96 to 99 and 103 to 105.
const char *const Weapons[17] = {
        "flamer", "large laser", "medium laser", "small laser", "PPC",   "AC/2",
        "AC/5",   "AC/10",       "AC/20",        "machine gun", "LRM-5", "LRM-10",
        "LRM-15", "LRM-20",      "SRM-2",        "SRM-4",       "SRM-6"};

const char *const Classes[7] = {"none",     "weapon",  "ammunition",         "equipment",
                                "actuator", "unknown", "weapon continuation"};

// Actuator types: numbers 1 to 8 give 0 to 7; 15, 16, 12, 14, 13 give 8 to 12.
const char *const Actuators[13] = {"shoulder",     "upper arm", "lower arm", "hand",   "hip",
                                   "upper leg",    "lower leg", "foot",      "engine", "gyro",
                                   "life support", "cockpit",   "sensors"};

// Ammunition types: item number 400 plus the weapon's HMP code; type 13
// comes from number 533, of HMP code 133, which has no weapon type.
const char *const Ammunition[14] = {"AC/2 ammunition",
                                    "AC/5 ammunition",
                                    "AC/10 ammunition",
                                    "AC/20 ammunition",
                                    "machine gun ammunition",
                                    "LRM-5 ammunition",
                                    "LRM-10 ammunition",
                                    "LRM-15 ammunition",
                                    "LRM-20 ammunition",
                                    "SRM-2 ammunition",
                                    "SRM-4 ammunition",
                                    "SRM-6 ammunition",
                                    nullptr,
                                    "ammunition of HMP code 133"};

template <int N> const char *Pick(const char *const (&Table)[N], int Index)
{
	return Index >= 0 && Index < N ? Table[Index] : nullptr;
}

// Writes Byte, read as Windows-1252, in UTF-8.
void Put1252(FILE *Out, unsigned char Byte)
{
	char Spelled[3];
	fwrite(Spelled, 1, PutUtf8(From1252(Byte), Spelled), Out);
}

// Writes the escape of a byte that a JSON string may not hold as it is, or
// that a terminal would take as a control (DEL); returns 0, writing nothing,
// for any other byte.
int PutJsonEscape(FILE *Out, unsigned Byte)
{
	if (Byte == '"' || Byte == '\\')
		fprintf(Out, "\\%c", (int)Byte);
	else if (Byte < 0x20 || Byte == 0x7F)
		fprintf(Out, "\\u%04x", Byte);
	else
		return 0;
	return 1;
}

// Whether a UTF-8 sequence of Length bytes at Text is a C1 control, U+0080
// to U+009F, which a terminal may act on.
int IsC1(const unsigned char *Text, int Length)
{
	return Length == 2 && Text[0] == 0xC2 && Text[1] < 0xA0;
}

} // namespace

const char *LocationName(int Loc)
{
	return Pick(Locations, Loc);
}

const char *WeaponName(int Type)
{
	return Pick(Weapons, Type);
}

const char *ClassName(int Class)
{
	return Pick(Classes, Class);
}

const char *ItemName(int Class, int Type, int Size)
{
	switch (Class) {
	case 1: return Pick(Weapons, Type);
	case 2: return Pick(Ammunition, Type);
	case 3:
		return Type == 0   ? (Size == 3 ? "double heat sink" : "heat sink")
		       : Type == 1 ? "jump jet"
		                   : nullptr;
	case 4: return Pick(Actuators, Type);
	default: return nullptr;
	}
}

void PutText(FILE *Out, const char *Text, int Len, int Json)
{
	size_t Count = Len < 0 ? strlen(Text) : (size_t)Len;

	for (size_t k = 0; k < Count; k++) {
		unsigned Byte = (unsigned char)Text[k];
		int Undefined = Byte >= 0x80 && Byte < 0xA0 && From1252((unsigned char)Byte) == Byte;
		if (Json && PutJsonEscape(Out, Byte))
			continue;
		if (!Json && Byte == '\\')
			fputs("\\\\", Out);
		else if (!Json && (Byte < 0x20 || Byte == 0x7F || Undefined))
			fprintf(Out, "\\x%02X", Byte); // a control, or a byte with no character
		else if (Undefined)
			fprintf(Out, "\\u%04x", Byte); // in JSON, escaped: no C1 control goes out
		else
			Put1252(Out, (unsigned char)Byte);
	}
}

void PutPath(FILE *Out, const char *Path, int Json)
{
	int Whole = IsUtf8(Path);
	const unsigned char *At = (const unsigned char *)Path;
	for (int Length; *At != '\0'; At += Length) {
		Length = Utf8Length(At);
		unsigned Byte = *At;
		if (Json) {
			if (PutJsonEscape(Out, Byte)) {
				Length = 1;
			} else if (!Whole && Byte >= 0x80) {
				fprintf(Out, "\\u%04x", Byte); // the byte read as Latin-1
				Length = 1;
			} else if (IsC1(At, Length)) {
				fprintf(Out, "\\u%04x", At[1]);
			} else {
				fwrite(At, 1, (size_t)Length, Out);
			}
		} else if (Byte == '\\') {
			fputs("\\\\", Out);
		} else if (Length == 0 || Byte < 0x20 || Byte == 0x7F || IsC1(At, Length)) {
			if (Length == 0)
				Length = 1;
			for (int k = 0; k < Length; k++)
				fprintf(Out, "\\x%02X", At[k]);
		} else {
			fwrite(At, 1, (size_t)Length, Out);
		}
	}
}

void PutJsonPath(FILE *Out, const char *Key, const char *Path)
{
	fprintf(Out, "\"%s\":\"", Key);
	PutPath(Out, Path, 1);
	fputc('"', Out);
	if (IsUtf8(Path))
		return;
	fprintf(Out, ",\"%s_bytes_hex\":\"", Key);
	for (const char *At = Path; *At != '\0'; At++)
		fprintf(Out, "%02x", (unsigned char)*At);
	fputc('"', Out);
}
