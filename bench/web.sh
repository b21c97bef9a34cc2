#!/usr/bin/env bash
# The page's conversions against the native in-process benchmark, side by
# side in one run: designs per second converting 1000 copies of the bundled
# design (one model code, so each replaces the last, as in the in-process
# loop), in rounds that take turns. "cost" is the time per design against
# the native one. Then the page's budgets (web/test/budgets.mjs): 3,000 and
# 10,000 generated designs through the file input, and Lighthouse on the
# page served over HTTP. Builds the page first when ./dev web has not.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

need --lean cmake g++ make libbenchmark-dev jq
[ -f build/web/site/app.js ] || web/build.sh >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench --target convert_bench >/dev/null
[ -x build/ci/make_designs ] || { cmake --preset ci >/dev/null && cmake --build --preset ci --target make_designs >/dev/null; }

results=build/bench/results
folder=build/bench/web-designs
mkdir -p "$results"
rm -rf "$folder" && mkdir -p "$folder"
for k in $(seq -w 0 999); do cp examples/Warden.hmp "$folder/w$k.hmp"; done

: >"$results/web.jsonl"
: >"$results/native.jsonl"
for round in 1 2 3; do
	build/bench/bench/convert_bench --benchmark_filter='Convert/Example' --benchmark_format=json \
		--benchmark_min_time=1 2>/dev/null |
		jq -c '.benchmarks[0] | {per_second: .items_per_second}' >>"$results/native.jsonl"
	node web/test/bench.mjs build/web/site "$folder" 1 >>"$results/web.jsonl"
done

native=$(jq -s 'map(.per_second) | add / length' "$results/native.jsonl")
rate() { jq -s "map(.designs / ($1) * 1000) | add / length" "$results/web.jsonl"; }
convert=$(rate '.readMs + .convertMs + .zipMs')
worker=$(rate '.readMs + .convertMs + .inspectMs + .zipMs')
page=$(rate '.pageMs')
row() { printf '%-44s %10.0f %8.2f\n' "$1" "$2" "$(jq -n "$native / $2")"; }
printf '%-44s %10s %8s\n' "" "designs/s" "cost"
row "native, in process" "$native"
row "page: worker reads, converts, zips" "$convert"
row "page: the same, with mecinfo's view of each" "$worker"
row "page: chosen to every result shown" "$page"
echo "raw figures in $results/native.jsonl and $results/web.jsonl"

echo
echo "the page's budgets"
node web/test/budgets.mjs build/web/site build/ci/make_designs build/bench/web-budgets >"$results/web-budgets.jsonl"
jq -r '[.figure, (.value | tostring) + " " + .unit, (if .budget == null then "" else "budget \(.budget)" end),
	(if .within == null then "" elif .within then "within" else "OVER" end)] | @tsv' "$results/web-budgets.jsonl" |
	awk -F '\t' '{ printf "%-100s %16s %12s %s\n", $1, $2, $3, $4 }'
echo "raw figures in $results/web-budgets.jsonl"
