# Sourced by ./dev and the scripts it calls: the settings and steps that
# they share.

mecforge_source="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The folder of real HMP designs that the tests, the fuzzing, the page's
# tests and the benchmarks read when it is there: MECFORGE_CORPUS_DIR, by
# default ../shared/corpus/hmp beside the checkout. The CMake builds take it
# as the default of their option of that name.
export MECFORGE_CORPUS_DIR="${MECFORGE_CORPUS_DIR:-$mecforge_source/../shared/corpus/hmp}"

# Builds and test runs use every core unless told otherwise, for example
# CMAKE_BUILD_PARALLEL_LEVEL=4 on a shared machine.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}"

# need [--lean] PACKAGE...: installs the Debian packages that are missing
# when running as root on Debian (--lean: without recommended packages);
# otherwise names them and stops.
need() {
	local flags=() missing=()
	if [ "${1:-}" = --lean ]; then
		flags+=(--no-install-recommends)
		shift
	fi
	command -v dpkg >/dev/null || return 0
	for pkg in "$@"; do
		dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
	done
	[ ${#missing[@]} -eq 0 ] && return 0
	if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
		echo "installing ${missing[*]}"
		apt-get update -qq
		DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${flags[@]}" "${missing[@]}" >/dev/null
	else
		echo "mecforge needs these packages: ${missing[*]}" >&2
		echo "install them with: sudo apt-get install ${missing[*]}" >&2
		exit 1
	fi
}

# The project's version, from project(mecforge VERSION ...) in CMakeLists.txt.
mecforge_version() {
	local version
	version="$(sed -n 's/^project(mecforge VERSION \([0-9.]*\).*/\1/p' "$mecforge_source/CMakeLists.txt")"
	if [ -z "$version" ]; then
		echo "no version in $mecforge_source/CMakeLists.txt" >&2
		return 2
	fi
	echo "$version"
}

# Sets up Wine for the Windows runs, once per checkout: its own prefix in
# the build tree, without the Mono and Gecko installers, which no run needs,
# and with its messages off (they go to standard error, which the runs never
# look at).
wine_prefix() {
	export WINEPREFIX="$mecforge_source/build/windows/wineprefix" WINEDEBUG=-all
	export WINEDLLOVERRIDES="mscoree,mshtml="
	if [ ! -f "$WINEPREFIX/system.reg" ]; then
		echo "setting up the Wine prefix (once)"
		mkdir -p "$WINEPREFIX"
		wineboot -i >/dev/null 2>&1 || {
			echo "Wine cannot set up $WINEPREFIX" >&2
			return 1
		}
		wineserver -w
	fi
}
