// One whole conversion of a design held in memory, and the checks that
// every conversion must pass whatever the design's bytes are. The fuzz
// target and the regression tests share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Converts Data as a design file in the current folder: Mech is reset, the
// header, weapon list and slot table are read from a stream holding Data,
// and SaveMech writes the .mec. Returns SaveMech's result; the weapon lines
// go to standard output.
int ConvertDesign(const uint8_t *Data, size_t Size);

// Checks the conversion of Data that printed Report and returned Saved
// against what Data itself announces, each field found from the lengths
// and counts before it: the name and model code, one weapon line per
// record numbered 0, 1, 2, ..., Mech.NumWeap within 0 to 40 and its
// entries, each location's items from its slot codes and every count
// within 0 to 12, and in the current folder nothing but the .mec file of
// 74 + a + b + 2W + 4N bytes that ends in 0x7F, or no file at all when the
// model code is refused. Removes that file. Returns an empty string when
// everything holds, else what did not.
std::string CheckConversion(const uint8_t *Data, size_t Size, const std::string &Report, int Saved);
