// The longest path, its NUL included, that the C library's calls open here.
#pragma once

#include <cstddef>
#include <cstdlib>

const size_t LONGEST_PATH = _MAX_PATH;
