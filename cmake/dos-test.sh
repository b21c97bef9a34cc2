#!/usr/bin/env bash
# Builds MECFORGE.COM and the DOS test programs (the dos preset), and runs
# the DOS tests: one DOSBox session for all the runs, compared with the
# Linux build. Called by ./dev dos.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

need --lean cmake g++ make libgtest-dev clang-14 lld-14 dosbox

echo "building MECFORGE.COM"
cmake --preset dos >/dev/null
cmake --build --preset dos --target mecforge dos_libcheck dos_nowrite dos_screen >/dev/null
for com in build/dos/*.COM; do
	echo "$com: $(stat -c %s "$com") bytes"
done

# The Linux build to compare with, and the runs.
cmake --preset ci >/dev/null
cmake --build --preset ci --target mecforge mecforge_dos_tests >/dev/null

echo "testing MECFORGE.COM in DOSBox"
MECFORGE_DOS="$PWD/build/dos" build/ci/tests/mecforge_dos_tests --gtest_brief=1

# The README gives the .COM's size as "about N KB": it must stay within
# half a KB of the measurement.
size=$(stat -c %s build/dos/MECFORGE.COM)
said=$(sed -n 's/.*a \.COM file of about \([0-9.]*\) KB.*/\1/p' README.md)
if [ -z "$said" ] || ! awk -v size="$size" -v said="$said" \
	'BEGIN { d = size / 1024 - said; exit !(d <= 0.5 && d >= -0.5) }'; then
	printf 'README.md gives MECFORGE.COM as about %s KB; it is %d bytes (%.1f KB)\n' \
		"${said:-(no figure)}" "$size" "$(awk -v s="$size" 'BEGIN { print s / 1024 }')" >&2
	exit 1
fi
