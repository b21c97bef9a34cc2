// Names that a player reads beside the numbers of a record, and texts
// decoded from their bytes.
#pragma once

#include <cstdio>

// Location index 0 to 10 ("head" .. "rear left torso"); null for others.
const char *LocationName(int Loc);

// Weapon type 0 to 16 ("flamer" .. "SRM-6"); null for others.
const char *WeaponName(int Type);

// Item class 0 to 6 ("none", "weapon", ...); null for others.
const char *ClassName(int Class);

// What an item of Class, Type and Size is ("hand", "AC/5 ammunition",
// "double heat sink"); null when its class has no such type.
const char *ItemName(int Class, int Type, int Size);

// Writes the bytes of Text (Len of them, or up to its NUL when Len is -1)
// as UTF-8, each byte decoded as Windows-1252. Json 0 writes control bytes
// (0x00 to 0x1F, 0x7F), the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) and the backslash as \xNN and \\, so every
// byte shows and none reaches a terminal as a control; Json 1 escapes for a
// JSON string, the controls and the five undefined bytes as \u00XX.
void PutText(FILE *Out, const char *Text, int Len, int Json);

// Writes a file name as it was given: its bytes are in the system's own
// encoding, taken as UTF-8. Json 0 keeps each character and writes control
// bytes, C1 controls, the backslash and the bytes of no UTF-8 character as
// \xNN and \\. Json 1 escapes it for a JSON string; a name that is not
// UTF-8 throughout has each byte from 0x80 up as \u00XX, the byte read as
// Latin-1.
void PutPath(FILE *Out, const char *Path, int Json);

// Writes the JSON member "Key":"Path" and, for a name that is not UTF-8
// throughout, "Key_bytes_hex" with its exact bytes in hex.
void PutJsonPath(FILE *Out, const char *Key, const char *Path);
