#!/usr/bin/env bash
# mecinfo over a library of 1000 designs in one call, against cat of the
# same files: mean wall time (hyperfine, no shell, the two taking turns) and
# callgrind's instruction total, each as a ratio. The designs are the real
# ones beside the project, when there are any, and the bundled examples,
# copied under numbered names into a scratch folder.
#   bench/mecinfo.sh    (bench/run.sh runs it last)
#   DESIGNS=5000 RUNS=50 bench/mecinfo.sh
set -euo pipefail
cd "$(dirname "$0")/.."

DESIGNS=${DESIGNS:-1000}
RUNS=${RUNS:-30}

. tools/need.sh

need cmake g++ make hyperfine valgrind jq

cmake --preset release >/dev/null
cmake --build --preset release --target mecinfo >/dev/null

top=$PWD
mecinfo=$top/build/release/mecinfo
results=$top/build/bench/results
mkdir -p "$results"

sources=(examples/*.hmp)
if compgen -G "$MECFORGE_CORPUS_DIR/*.hmp" >/dev/null; then
	sources+=("$MECFORGE_CORPUS_DIR"/*.hmp)
fi
work=$(mktemp -d -t mecinfo-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
names=()
for k in $(seq -w 1 "$DESIGNS"); do
	cp "${sources[$(( 10#$k % ${#sources[@]} ))]}" "$work/$k.hmp"
	names+=("$k.hmp")
done
# hyperfine -N splits its commands at spaces, and the checkout's path may
# hold some: both programs are run by links in the scratch folder, whose
# names and the designs' hold none.
cat=$(command -v cat)
ln -s "$mecinfo" "$work/mecinfo"
ln -s "$cat" "$work/cat"
cd "$work"
hyperfine -N --style none --warmup 3 --runs "$RUNS" \
	--export-json "$results/mecinfo.json" \
	-n mecinfo "./mecinfo ${names[*]}" -n cat "./cat ${names[*]}" \
	>"$results/mecinfo-hyperfine.log" 2>&1 ||
	{ cat "$results/mecinfo-hyperfine.log" >&2; exit 1; }
mean() {
	jq -r --arg n "$1" '.results[] | select(.command == $n) | .mean' "$results/mecinfo.json"
}
valgrind --tool=callgrind --callgrind-out-file="$results/callgrind.mecinfo.out" \
	"$mecinfo" "${names[@]}" >/dev/null 2>"$results/callgrind.mecinfo.log"
valgrind --tool=callgrind --callgrind-out-file="$results/callgrind.cat.out" \
	"$cat" "${names[@]}" >/dev/null 2>"$results/callgrind.cat.log"
ir() { awk '/^totals:/ { print $2 }' "$results/callgrind.$1.out"; }

echo
echo "mecinfo over $DESIGNS designs in one call, against cat of the same files:"
awk -v m="$(mean mecinfo)" -v c="$(mean cat)" -v mi="$(ir mecinfo)" -v ci="$(ir cat)" 'BEGIN {
	printf "%-16s %12s %12s %14s\n", "", "mecinfo", "cat", "mecinfo/cat"
	printf "%-16s %12.2f %12.2f %14.2f\n", "wall time (ms)", m * 1e3, c * 1e3, m / c
	printf "%-16s %12d %12d %14.2f\n", "instructions", mi, ci, mi / ci
}'
