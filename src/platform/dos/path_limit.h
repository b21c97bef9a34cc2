// The longest path, its NUL included, that DOS takes: 128 bytes.
#pragma once

#include <cstddef>

const size_t LONGEST_PATH = 128;
