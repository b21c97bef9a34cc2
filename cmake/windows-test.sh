#!/usr/bin/env bash
# Builds mecforge.exe with MinGW-w64 and tests it under Wine: the runs of the
# Linux suite, with CR LF line ends, and the same .mec bytes as the Linux
# build for the same designs. Called by ./dev windows.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

# Debian's wine package holds the wine command; wine64 the 64-bit loader
# that it starts for mecforge.exe.
need --lean cmake g++ make libgtest-dev g++-mingw-w64-x86-64-posix wine wine64

echo "building mecforge.exe"
cmake --preset windows >/dev/null
cmake --build --preset windows --target mecforge mecinfo model_code_check ctrl_c_check >/dev/null
exe=build/windows/mecforge.exe

# Statically linked: only DLLs that come with Windows.
for dll in $(x86_64-w64-mingw32-objdump -p "$exe" build/windows/mecinfo.exe |
	sed -n 's/^[[:space:]]*DLL Name: //p'); do
	case "${dll,,}" in
	kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*) ;;
	*)
		echo "mecforge.exe or mecinfo.exe needs $dll, which Windows does not have" >&2
		exit 1
		;;
	esac
done

# The Linux build to compare with, and the runs.
cmake --preset ci >/dev/null
cmake --build --preset ci --target mecforge mecinfo mecforge_windows_tests >/dev/null

wine_prefix

echo "testing mecforge.exe under Wine"
status=0
wine build/windows/model_code_check.exe 2>/dev/null || status=1
# The command that runs the .exe, one word per line: the path may hold spaces.
MECFORGE_WINDOWS=$(printf '%s\n' wine "$PWD/$exe") \
	build/ci/tests/mecforge_windows_tests --gtest_brief=1 || status=1
# mecinfo.exe shows the bundled designs as the Linux build does, line ends
# aside.
echo "testing mecinfo.exe under Wine"
for view in "" --json; do
	if ! diff <(wine build/windows/mecinfo.exe $view examples/Warden.hmp examples/Outrider.hmp \
		2>/dev/null | tr -d '\r') \
		<(build/ci/mecinfo $view examples/Warden.hmp examples/Outrider.hmp) >/dev/null; then
		echo "mecinfo.exe ${view:-(text)} differs from the Linux build" >&2
		status=1
	fi
done
wineserver -w
exit $status
