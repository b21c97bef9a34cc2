#!/usr/bin/env bash
# Bounded fuzzing, for ./dev fuzz and every CI run: builds the fuzz targets
# with clang, address and undefined-behaviour sanitizers in build/fuzz,
# writes their seed corpus, replays the seeds and the regression inputs,
# then fuzzes each target in FUZZ_JOBS processes side by side.
#   FUZZ_SEED (1)    the first process's random seed; process k takes FUZZ_SEED + k
#   FUZZ_JOBS        processes per target (default: the build's job count, at most 8)
#   FUZZ_RUNS_CONVERT (10000), FUZZ_RUNS_MEC (150000), FUZZ_RUNS_NOTES (3000)
#                    inputs that each process of a target tries
# Each process starts from the same inputs with a random seed and a count of its
# own, so a run with the same values repeats what it tried. Exits non-zero
# on any crash, leak, timeout, out-of-memory or broken invariant, after
# printing the input that found it as hex, with its random seed.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

# The clang whose sanitizer and libFuzzer runtime libclang-rt-14-dev holds.
need cmake make clang-14 libclang-rt-14-dev

random_seed=${FUZZ_SEED:-1}
jobs=${FUZZ_JOBS:-$CMAKE_BUILD_PARALLEL_LEVEL}
[ "$jobs" -gt 8 ] && jobs=8
corpus_dir=$MECFORGE_CORPUS_DIR

out=$PWD/build/fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
mkdir -p "$out"
if ! { cmake -S . -B "$out" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DBUILD_TESTING=OFF -DMECFORGE_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" &&
	cmake --build "$out"; } >"$out/build.log" 2>&1; then
	cat "$out/build.log" >&2
	echo "building the fuzz targets failed" >&2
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
# mecinfo's notes start from the same designs, its .mec reading from the
# files that mecforge writes for some of them.
cp -r "$seeds/convert" "$seeds/notes"
mkdir -p "$seeds/mec"
for design in example many-entries long-texts twelve-items hatchet-arms; do
	(cd "$seeds/mec" && "$out/mecforge" "../convert/$design" >/dev/null)
done
mkdir -p "$out/tmp"
export TMPDIR=$out/tmp # the conversion target's scratch folders

failed=0
repeat="FUZZ_SEED=$random_seed FUZZ_JOBS=$jobs"

# Prints the inputs in folder $1 that a fuzzer kept as findings, as hex,
# each with what found it ($2); fails when there is any.
show_findings() {
	local found=0
	for file in "$1"/*; do
		[ -f "$file" ] || continue
		found=1
		echo "--- found with $2: $(basename "$file") ($(wc -c <"$file") bytes):"
		od -A x -t x1z -v "$file"
	done
	return $found
}

# fuzz NAME RUNS [libFuzzer options]: replays the seeds of target NAME_fuzz,
# then runs $jobs processes of RUNS inputs each.
fuzz() {
	local name=$1 runs=$2
	shift 2
	local target=$out/fuzz/${name}_fuzz start=$seeds/$name log=$out/$name
	local common=(-timeout=5 -rss_limit_mb=2048 "$@")
	local var
	var=FUZZ_RUNS_$(echo "$name" | tr a-z A-Z)
	repeat+=" $var=$runs"

	mkdir -p "$log" "$out/artifacts/$name/replay"
	if ! "$target" "${common[@]}" -artifact_prefix="$out/artifacts/$name/replay/" -runs=0 \
		"$start" >"$log/replay.log" 2>&1; then
		echo "${name}_fuzz: an input of the seed corpus fails; the log is $log/replay.log:" >&2
		grep -E 'ERROR|invariant|SUMMARY|Test unit written' "$log/replay.log" | head -n 20 >&2 || true
		show_findings "$out/artifacts/$name/replay" "the seeds" || true
		failed=1
		return
	fi

	local pids=() k
	for k in $(seq 0 $((jobs - 1))); do
		mkdir -p "$out/corpus/$name/$k" "$out/artifacts/$name/$k"
		"$target" "${common[@]}" -seed=$((random_seed + k)) -runs="$runs" \
			-artifact_prefix="$out/artifacts/$name/$k/" "$out/corpus/$name/$k" "$start" \
			>"$log/fuzz-$k.log" 2>&1 &
		pids+=($!)
	done
	for k in "${!pids[@]}"; do
		local status=0 clean=0
		wait "${pids[$k]}" || status=$?
		show_findings "$out/artifacts/$name/$k" "-seed=$((random_seed + k)) -runs=$runs" && clean=1
		if [ $status -ne 0 ] || [ $clean -eq 0 ]; then
			echo "${name}_fuzz process $k (-seed=$((random_seed + k))) FAILED (status $status); the log is $log/fuzz-$k.log:" >&2
			grep -E 'ERROR|invariant|SUMMARY|CRASH|Test unit written' "$log/fuzz-$k.log" | head -n 20 >&2 || true
			failed=1
		fi
	done
	echo "${name}_fuzz: $jobs processes of $runs inputs, random seeds $random_seed to $((random_seed + jobs - 1))"
}

fuzz convert "${FUZZ_RUNS_CONVERT:-10000}" -dict=fuzz/hmp.dict
fuzz mec "${FUZZ_RUNS_MEC:-150000}" -max_len=1024
fuzz notes "${FUZZ_RUNS_NOTES:-3000}" -dict=fuzz/hmp.dict

if [ $failed -ne 0 ]; then
	echo "fuzzing found a fault; repeat this run with $repeat fuzz/run.sh" >&2
	echo "add the input above to tests/regressions/ once it is fixed" >&2
	exit 1
fi
echo "fuzzing found nothing"
