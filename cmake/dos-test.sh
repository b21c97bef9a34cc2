#!/usr/bin/env bash
# Builds MECFORGE.COM and the DOS test programs, and runs the DOS tests:
# one DOSBox session for all the runs, compared with the Linux build.
# Called by ./dev dos.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

need --lean cmake g++ make libgtest-dev clang-14 lld-14 dosbox

echo "building MECFORGE.COM"
cmake/dos-build.sh --tests

# The Linux build to compare with, and the runs.
cmake --preset ci >/dev/null
cmake --build --preset ci --target mecforge mecforge_dos_tests >/dev/null

echo "testing MECFORGE.COM in DOSBox"
MECFORGE_DOS="$PWD/build/dos" build/ci/tests/mecforge_dos_tests --gtest_brief=1
