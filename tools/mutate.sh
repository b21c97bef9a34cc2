#!/usr/bin/env bash
# Plants the faults listed in tools/mutants.txt, one at a time, into a copy
# of the product code under src/, builds that copy with the ci preset in
# build/mutate/ and runs its tests. A fault is caught when a test fails (or
# the build refuses it); one that leaves every test green is missed. Names
# given on the command line run those mutants alone.
#   tools/mutate.sh [NAME...]
# Exits 0 when every mutant was caught, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
list=$root/tools/mutants.txt
out=$root/build/mutate
tree=$out/tree
build=$out/build
logs=$out/logs
corpus=${MECFORGE_CORPUS_DIR:-$root/../shared/corpus/hmp}
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}

. tools/need.sh
need cmake g++ make libgtest-dev # and perl, which every Debian has

# The checkout as it stands, committed or not, without its build folder;
# every file new (-m), so that nothing built from an earlier mutant is kept.
rm -rf "$tree" "$logs"
mkdir -p "$tree" "$logs"
git ls-files -z --cached --others --exclude-standard -- . ':!build' ':!web/node_modules' |
	tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xmf - -C "$tree"
(cd "$tree" && cmake --preset ci -B "$build" -DMECFORGE_CORPUS_DIR="$corpus" >"$logs/configure" 2>&1) ||
	{ cat "$logs/configure"; exit 1; }

# Builds the copy and runs its tests; the log goes to $1. Returns 2 when the
# build fails, 1 when a test fails.
check() {
	cmake --build "$build" >"$1" 2>&1 </dev/null || return 2
	ctest --test-dir "$build" -j "$jobs" --timeout 120 --stop-on-failure >>"$1" 2>&1 </dev/null || return 1
}

echo "mutate: the suite without a fault"
if ! check "$logs/baseline"; then
	echo "mutate: the suite fails with no fault planted; see $logs/baseline" >&2
	exit 1
fi

# Replaces the one place where the text FROM stands in the file $1 by TO.
# Exit status 3 when the text is not there, 4 when it stands more than once.
plant() {
	perl -0777 -i -ne '
		my $n = () = /\Q$ENV{FROM}\E/g;
		if ($n != 1) { print; exit($n ? 4 : 3); }
		s/\Q$ENV{FROM}\E/$ENV{TO}/;
		print;' "$1"
}

caught=0 missed=0 broken=0 total=0
name= file= from= to=
run_one() {
	[[ -n $name ]] || return 0
	if (($# > 0)) && [[ " $* " != *" $name "* ]]; then
		return 0
	fi
	total=$((total + 1))
	local status=0 log=$logs/$name
	FROM=$from TO=$to plant "$tree/$file" || status=$?
	case $status in
	0)
		status=0
		check "$log" || status=$?
		cp "$root/$file" "$tree/$file" # a new time, so the next build takes it again
		case $status in
		0) echo "MISSED     $name ($file)"; missed=$((missed + 1)) ;;
		1)
			local first
			first=$(sed -n '/The following tests FAILED/{n;p;q}' "$log" | sed 's/^[[:space:]]*[0-9]* - //')
			echo "caught     $name: ${first:-a test failed}"
			caught=$((caught + 1))
			;;
		2) echo "caught     $name: the build refuses it"; caught=$((caught + 1)) ;;
		esac
		;;
	3) echo "NOT FOUND  $name: its text is not in $file"; broken=$((broken + 1)) ;;
	*) echo "AMBIGUOUS  $name: its text stands more than once in $file"; broken=$((broken + 1)) ;;
	esac
}

# One mutant: "== name: what the fault is", the file, "- text", "+ text".
while IFS= read -r line || [[ -n $line ]]; do
	case $line in
	'== '*)
		run_one "$@"
		name=${line#== }
		name=${name%%:*}
		file= from= to=
		;;
	'- '*) from=${line#- } ;;
	'+ '*) to=${line#+ } ;;
	'+') to= ;;
	src/*) file=$line ;;
	esac
done <"$list"
run_one "$@"

echo "mutate: $caught of $total caught, $missed missed, $broken not planted (logs in $logs)"
((caught == total))
