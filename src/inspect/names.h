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
// as UTF-8, each byte decoded as Windows-1252 and the five bytes that it
// leaves undefined as the code points of the same number. Json 1 escapes
// for a JSON string; Json 0 writes control bytes and the backslash as \xNN
// and \\, so every byte shows.
void PutText(FILE *Out, const char *Text, int Len, int Json);

// Writes a file name as it was given, its bytes unchanged: they are in the
// system's own encoding. Json 1 escapes it for a JSON string.
void PutPath(FILE *Out, const char *Path, int Json);
