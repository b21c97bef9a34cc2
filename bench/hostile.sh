#!/usr/bin/env bash
# Builds bench/hostile.cpp optimised, against the product sources, and runs
# it: converting a design that announces 65535 records past its end against
# printing their lines alone. Exits 1 when converting costs more than 1.5
# times the printing.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/bench-hostile
mkdir -p "$out"
g++ -std=c++20 -O2 -Wall -Wextra -Wconversion -Werror -Isrc -Isrc/platform/posix -Isrc/platform/common -Itools \
	bench/hostile.cpp src/hmp/*.cpp src/mech/*.cpp src/platform/file_names.cpp \
	src/platform/posix/platform.cpp src/platform/common/files.cpp \
	tools/hmp_design.cpp -o "$out/hostile"
"$out/hostile"
