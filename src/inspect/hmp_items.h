// What HMP item codes stand for: the items that a design's weapon records
// and slot codes name, whether or not the conversion has a .mec type for
// them.
#pragma once

#include <cstddef>
#include <cstdint>

// The tech base that picks an item's meaning from code 0x33 upward (and for
// a few codes below): the Inner Sphere's or the Clans'; TECH_UNSAID where the
// design does not say which.
enum HmpTech { TECH_INNER_SPHERE, TECH_CLAN, TECH_UNSAID };

// The item of HMP code Code (a weapon record's code, or the low 16 bits of a
// slot code) on a design of Tech, TECH_INNER_SPHERE or TECH_CLAN ("large
// laser", "ferro-fibrous armour"); null for a code that means nothing known
// there.
const char *HmpItemName(uint32_t Code, int Tech);
