#!/usr/bin/env bash
# Bounded fuzzing of the conversion, for ./dev fuzz and every CI run: builds
# the fuzz target with clang, address and undefined-behaviour sanitizers in
# build/fuzz, writes its seed corpus, replays the seeds and the regression
# inputs, then fuzzes in FUZZ_JOBS processes side by side.
#   FUZZ_SEED (1)    the first process's random seed; process k takes FUZZ_SEED + k
#   FUZZ_RUNS        inputs each process tries (default: about 90 s here)
#   FUZZ_JOBS        processes (default: the build's job count, at most 8)
# Each process starts from the same inputs with a seed and a count of its
# own, so a run with the same three values repeats what it tried. Exits
# non-zero on any crash, leak, timeout, out-of-memory or broken invariant,
# after printing the input that found it as hex, with its seed.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

# The clang whose sanitizer and libFuzzer runtime libclang-rt-14-dev holds.
need cmake make clang-14 libclang-rt-14-dev

seed=${FUZZ_SEED:-1}
runs=${FUZZ_RUNS:-10000}
jobs=${FUZZ_JOBS:-$CMAKE_BUILD_PARALLEL_LEVEL}
[ "$jobs" -gt 8 ] && jobs=8
corpus_dir=${MECFORGE_CORPUS_DIR:-../shared/corpus/hmp}

out=$PWD/build/fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
mkdir -p "$out"
if ! { cmake -S . -B "$out" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DBUILD_TESTING=OFF -DMECFORGE_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" &&
	cmake --build "$out"; } >"$out/build.log" 2>&1; then
	cat "$out/build.log" >&2
	echo "building the fuzz target failed" >&2
	exit 1
fi

# Seeds: the generated designs, the regression inputs, and the real designs
# when there are any.
seeds=$out/seeds
rm -rf "$seeds" "$out/artifacts" "$out/corpus" "$out/tmp"
"$out/fuzz/make_seeds" "$seeds"
cp tests/regressions/*.hmp "$seeds/convert/"
if [ -d "$corpus_dir" ]; then
	find "$corpus_dir" -maxdepth 1 -name '*.hmp' -exec cp {} "$seeds/convert/" \;
fi
mkdir -p "$out/tmp"
export TMPDIR=$out/tmp # the conversion target's scratch folders

target=$out/fuzz/convert_fuzz
common=(-timeout=5 -rss_limit_mb=2048 -dict=fuzz/hmp.dict)

# The seeds alone first: each must pass before anything is fuzzed.
mkdir -p "$out/artifacts/replay"
if ! "$target" "${common[@]}" -artifact_prefix="$out/artifacts/replay/" -runs=0 \
	"$seeds/convert" >"$out/replay.log" 2>&1; then
	echo "a seed input fails; the log is $out/replay.log:" >&2
	grep -E 'ERROR|invariant|SUMMARY|Test unit written' "$out/replay.log" | head -n 20 >&2 || true
	for file in "$out/artifacts/replay"/*; do
		[ -f "$file" ] && od -A x -t x1z -v "$file"
	done
	exit 1
fi

echo "fuzzing: $jobs processes of $runs inputs, seeds $seed to $((seed + jobs - 1))"
pids=()
for k in $(seq 0 $((jobs - 1))); do
	mkdir -p "$out/corpus/$k" "$out/artifacts/$k"
	"$target" "${common[@]}" -seed=$((seed + k)) -runs="$runs" \
		-artifact_prefix="$out/artifacts/$k/" "$out/corpus/$k" "$seeds/convert" \
		>"$out/fuzz-$k.log" 2>&1 &
	pids+=($!)
done

failed=0
for k in "${!pids[@]}"; do
	status=0
	wait "${pids[$k]}" || status=$?
	found=0
	for file in "$out/artifacts/$k"/*; do
		[ -f "$file" ] || continue
		found=1
		echo "--- found with -seed=$((seed + k)) -runs=$runs: $(basename "$file") ($(wc -c <"$file") bytes):"
		od -A x -t x1z -v "$file"
	done
	if [ $status -ne 0 ] || [ $found -ne 0 ]; then
		echo "process $k (-seed=$((seed + k))) FAILED (status $status); the log is $out/fuzz-$k.log:" >&2
		grep -E 'ERROR|invariant|SUMMARY|CRASH|Test unit written' "$out/fuzz-$k.log" | head -n 20 >&2 || true
		failed=1
	fi
done
echo "convert_fuzz: $((jobs * runs)) inputs tried, $(cat "$out"/corpus/*/* 2>/dev/null | wc -c) bytes of new corpus"

if [ $failed -ne 0 ]; then
	echo "fuzzing found a fault; repeat this run with FUZZ_SEED=$seed FUZZ_RUNS=$runs FUZZ_JOBS=$jobs fuzz/run.sh" >&2
	echo "add the input above to tests/regressions/ once it is fixed" >&2
	exit 1
fi
echo "fuzzing found nothing"
