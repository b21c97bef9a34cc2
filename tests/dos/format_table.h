// The formatted-output cases that LIBCHECK.COM prints with the DOS build's
// printf and snprintf, and that the DOS tests print again with the host's:
// each format takes an int and then a string.
#pragma once

#include <climits>

struct FormatCase {
	const char *Format;
	int Value;
	const char *Text;
};

const FormatCase FORMAT_CASES[] = {
        {"[%d][%s]", 0, ""},
        {"[%d][%s]", -1, "a"},
        {"[%i][%s]", INT_MIN, "Large Laser"},
        {"[%d][%s]", INT_MAX, "012345678901234567890123456789012345678"}, // 39
        {"[%i][%s]", 65535, "SRM 6"},
        {"[%d][%s]", -257, "\xFF\xFF"},
        {"[%i][%s]", 100000, " "},
        {"%d%% of %s", 50, "it"},
        {"Ammo:%i %s", -16843009, "x"},
        {"%d%s", 7, ""},
        {"%d", 12, "unused"},
};

// The sizes of buffer that snprintf is given for each case.
const int FORMAT_SIZES[] = {1, 4, 64};
