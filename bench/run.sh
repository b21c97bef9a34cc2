#!/usr/bin/env bash
# What one conversion costs, beside /bin/true and cp of the same design file,
# measured side by side in one run: mean wall time (hyperfine, no shell),
# instructions of the whole process (callgrind) and peak resident memory
# (GNU time). Then the in-process benchmark: designs converted per second.
#   bench/run.sh               (./dev bench)
#   RUNS=2000 bench/run.sh     more timed runs per command (ROUNDS, WARMUP)
# The raw figures stay in build/bench/results/: hyperfine's JSON, the
# callgrind profiles (callgrind_annotate FILE shows where the instructions go)
# and the in-process benchmark's JSON and context.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${RUNS:-1000}
ROUNDS=${ROUNDS:-5}
WARMUP=${WARMUP:-20}

. tools/need.sh

need cmake g++ make hyperfine valgrind time jq libbenchmark-dev

# The product as shipped, and the in-process benchmark beside it.
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench --target convert_bench >/dev/null

top=$PWD
mecforge=$top/build/release/mecforge
results=$top/build/bench/results
rm -rf "$results" && mkdir -p "$results"

# Every command runs in a scratch folder holding only the design; mecforge
# and cp replace their output file on every run after the first.
work=$(mktemp -d -t mecforge-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp examples/Warden.hmp "$work/"
cd "$work"

# Each command as its words, so that a path may hold spaces.
names=(mecforge true cp)
cmd_mecforge=("$mecforge" Warden)
cmd_true=(/bin/true)
cmd_cp=("$(command -v cp)" Warden.hmp Copy.hmp)

# The three commands take turns in ROUNDS rounds, so that a burst of load
# on a shared machine falls on all of them alike; a command's mean wall
# time is the mean of its rounds' means.
per_round=$(( (RUNS + ROUNDS - 1) / ROUNDS ))
echo "timing: ${#names[@]} commands, $ROUNDS rounds of $per_round runs each after $WARMUP warm-up runs"
# hyperfine takes a command as one line, which it splits as a shell would:
# each word is quoted for it.
args=()
for _ in $(seq "$ROUNDS"); do
	for name in "${names[@]}"; do
		declare -n cmd=cmd_$name
		args+=(-n "$name" "$(printf '%q ' "${cmd[@]}")")
	done
done
# Its warnings about outliers go to the log; it is shown when hyperfine fails.
hyperfine -N --style none --warmup "$WARMUP" --runs "$per_round" \
	--export-json "$results/wall.json" "${args[@]}" >"$results/hyperfine.log" 2>&1 ||
	{ cat "$results/hyperfine.log" >&2; exit 1; }

declare -A wall ir rss
for name in "${names[@]}"; do
	declare -n cmd=cmd_$name
	wall[$name]=$(jq -r --arg n "$name" \
		'[.results[] | select(.command == $n) | .mean] | add / length' "$results/wall.json")
	valgrind --tool=callgrind --callgrind-out-file="$results/callgrind.$name.out" \
		"${cmd[@]}" >/dev/null 2>"$results/callgrind.$name.log"
	ir[$name]=$(awk '/^totals:/ { print $2 }' "$results/callgrind.$name.out")
	/usr/bin/time -f %M -o "$results/rss.$name" "${cmd[@]}" >/dev/null
	rss[$name]=$(cat "$results/rss.$name")
done

# One row: a label, the three figures and the two ratios of mecforge's.
row() {
	awk -v label="$1" -v unit="$2" -v m="$3" -v t="$4" -v c="$5" 'BEGIN {
		if (unit == "us")
			printf "%-16s %10.1f %10.1f %10.1f", label " (us)", m * 1e6, t * 1e6, c * 1e6
		else
			printf "%-16s %10d %10d %10d", label, m, t, c
		printf " %14.2f %12.2f\n", m / t, m / c
	}'
}

echo
printf '%-16s %10s %10s %10s %14s %12s\n' "" mecforge true cp "mecforge/true" "mecforge/cp"
row "wall time" us "${wall[mecforge]}" "${wall[true]}" "${wall[cp]}"
row "instructions" n "${ir[mecforge]}" "${ir[true]}" "${ir[cp]}"
row "peak RSS (KB)" n "${rss[mecforge]}" "${rss[true]}" "${rss[cp]}"

echo
echo "in one process (stdout to /dev/null, .mec into a scratch folder):"
"$top/build/bench/bench/convert_bench" --benchmark_out="$results/convert.json" \
	--benchmark_out_format=json 2>"$results/convert.log"

# mecinfo over a library, against cat of the same files.
"$top/bench/mecinfo.sh"
