#!/usr/bin/env bash
# The page's conversions against the native in-process benchmark, side by
# side in one run: designs per second converting 1000 copies of the bundled
# design (one model code, so each replaces the last, as in the in-process
# loop), in rounds that take turns. "cost" is the time per design against
# the native one. Builds the page first when ./dev web has not.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

need --lean cmake g++ make libbenchmark-dev jq
[ -f build/web/site/app.js ] || web/build.sh >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 --target convert_bench >/dev/null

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
worker=$(jq -s 'map(.designs / (.readMs + .convertMs + .zipMs) * 1000) | add / length' "$results/web.jsonl")
page=$(jq -s 'map(.designs / .pageMs * 1000) | add / length' "$results/web.jsonl")
printf '%-40s %12s %10s\n' "" "designs/s" "cost"
printf '%-40s %12.0f %10s\n' "native, in process" "$native" "1.00"
printf '%-40s %12.0f %10.2f\n' "page: worker reads, converts, zips" "$worker" "$(jq -n "$native / $worker")"
printf '%-40s %12.0f %10.2f\n' "page: chosen to every result shown" "$page" "$(jq -n "$native / $page")"
echo "raw figures in $results/native.jsonl and $results/web.jsonl"
