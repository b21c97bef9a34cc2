#!/usr/bin/env bash
# Builds bench/hostile.cpp with the bench preset, over the same library as
# every other build, and runs it: converting a design that announces 65535
# records past its end against printing their lines alone. Exits 1 when
# converting costs more than 1.5 times the printing.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

need cmake g++ make libbenchmark-dev

cmake --preset bench >/dev/null
cmake --build --preset bench --target hostile >/dev/null
build/bench/bench/hostile
