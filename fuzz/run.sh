#!/usr/bin/env bash
# Bounded fuzzing of mecforge, for ./dev fuzz and every CI run: builds the
# fuzz targets with clang, address and undefined-behaviour sanitizers in
# build/fuzz, writes their seed corpus, replays the seeds and the
# regression inputs, then fuzzes each target for a fixed time.
#   FUZZ_SECONDS_CONVERT (90), FUZZ_SECONDS_CODES (30), FUZZ_SECONDS_MEC (20)
#   and FUZZ_SECONDS_NOTES (30) set the times.
# Exits non-zero on any crash, leak, timeout, out-of-memory or broken
# invariant, after printing the input that found it as hex.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

need cmake make clang libclang-rt-14-dev

out=$PWD/build/fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
mkdir -p "$out"
if ! { cmake -S . -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DBUILD_TESTING=OFF -DMECFORGE_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" &&
	cmake --build "$out" -j "$(nproc)"; } >"$out/build.log" 2>&1; then
	cat "$out/build.log" >&2
	echo "building the fuzz targets failed" >&2
	exit 1
fi

# Seeds: the generated designs and slot codes, the regression inputs, and
# the real designs beside the project when there are any.
seeds=$out/seeds
rm -rf "$seeds" "$out/artifacts" "$out/tmp"
"$out/fuzz/make_seeds" "$seeds"
cp tests/regressions/*.hmp "$seeds/convert/"
if [ -d ../shared/corpus/hmp ]; then
	find ../shared/corpus/hmp -maxdepth 1 -name '*.hmp' -exec cp {} "$seeds/convert/" \;
fi
# mecinfo's notes start from the same designs, its .mec reading from the
# files that mecforge writes for some of them.
cp -r "$seeds/convert" "$seeds/notes"
mkdir -p "$seeds/mec"
for design in example many-entries long-texts twelve-items hatchet-arms; do
	(cd "$seeds/mec" && "$out/mecforge" "../convert/$design" >/dev/null)
done
mkdir -p "$out/artifacts" "$out/tmp"
export TMPDIR=$out/tmp	# the conversion target's scratch folders

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
failed=0

# Prints every input that the fuzzer kept as a finding, as hex.
show_findings() {
	local found=0
	for file in "$out/artifacts/$1"/*; do
		[ -f "$file" ] || continue
		found=1
		echo "--- $(basename "$file") ($(wc -c <"$file") bytes):"
		od -A x -t x1z -v "$file"
	done
	return $found
}

# fuzz NAME SECONDS [libFuzzer options]: replays the seeds of target
# NAME_fuzz, then fuzzes it.
fuzz() {
	local target=$1_fuzz start=$seeds/$1 seconds=$2
	shift 2
	local log=$out/$target.log corpus=$out/corpus/$target
	mkdir -p "$corpus" "$out/artifacts/$target"
	local common=(-timeout=5 -rss_limit_mb=2048 -artifact_prefix="$out/artifacts/$target/" "$@")

	local status=0
	"$out/fuzz/$target" "${common[@]}" -runs=0 "$start" >"$log" 2>&1 || status=$?
	if [ $status -eq 0 ]; then
		"$out/fuzz/$target" "${common[@]}" -fork="$jobs" -ignore_crashes=0 \
			-ignore_timeouts=0 -ignore_ooms=0 -max_total_time="$seconds" \
			"$corpus" "$start" >>"$log" 2>&1 || status=$?
	fi
	local runs
	runs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
	echo "$target: ${runs:-0} executions in ${seconds}s, $(ls "$corpus" | wc -l) inputs in its corpus"
	local clean=0
	show_findings "$target" && clean=1
	if [ $status -ne 0 ] || [ $clean -eq 0 ]; then
		echo "$target FAILED (status $status); the log is $log:" >&2
		grep -E 'ERROR|invariant|SUMMARY|CRASH|Test unit written' "$log" | head -n 20 >&2 || true
		failed=1
	fi
}

fuzz convert "${FUZZ_SECONDS_CONVERT:-90}" -dict=fuzz/hmp.dict
fuzz codes "${FUZZ_SECONDS_CODES:-30}" -max_len=4
fuzz mec "${FUZZ_SECONDS_MEC:-20}" -max_len=1024
fuzz notes "${FUZZ_SECONDS_NOTES:-30}" -dict=fuzz/hmp.dict

if [ $failed -ne 0 ]; then
	echo "fuzzing found a fault: add the input above to tests/regressions/ once it is fixed" >&2
	exit 1
fi
echo "fuzzing found nothing"
