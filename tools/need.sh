# Sourced by ./dev and the scripts it calls.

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
