// The longest path, its NUL included, that the system opens.
#pragma once

#include <climits>
#include <cstddef>

const size_t LONGEST_PATH = PATH_MAX;
