#!/usr/bin/env bash
# Cross-builds MECFORGE.COM, the MS-DOS program, into build/dos/ with
# clang's 16-bit code and ld.lld: the core's sources, the DOS platform file
# and the small C library of src/platform/dos/libc/. With --tests it also
# builds the DOS programs that the DOS tests run (tests/dos/*.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh
need --lean clang-14 lld-14

out=build/dos
dos=src/platform/dos
mkdir -p "$out/obj"

# Hosted, so that main is the program's main, but with no built-in
# knowledge of the C library: none of its calls is turned into another.
flags=(-m16 -march=i386 -fno-builtin -fno-pic -fno-exceptions -fno-rtti
	-fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics
	-nostdinc -nostdinc++ -isystem "$dos/libc/include" -I src -I "$dos"
	-std=c++20 -Oz -ffunction-sections -fdata-sections
	-Wall -Wextra -Wconversion -Wshadow -Werror)

# compile SOURCE: the object goes into $obj.
compile() {
	obj="$out/obj/$(echo "${1%.*}" | tr / _).o"
	case "$1" in
	*.S) clang-14 -m16 -march=i386 -c "$1" -o "$obj" ;;
	*) clang-14 "${flags[@]}" -c "$1" -o "$obj" ;;
	esac
}

libc=()
for src in "$dos"/libc/start.S "$dos"/libc/*.cpp; do
	compile "$src"
	libc+=("$obj")
done

# link NAME OBJECT...: a .COM of at most 32 KB.
link() {
	local com="$out/$1.COM"
	shift
	ld.lld-14 --oformat=binary -T "$dos/libc/com.ld" --gc-sections -o "$com" "$@" "${libc[@]}"
	local size
	size=$(stat -c %s "$com")
	if [ "$size" -gt 32768 ]; then
		echo "$com is $size bytes, more than 32 KB" >&2
		exit 1
	fi
	echo "$com: $size bytes"
}

core=()
for src in src/hmp/*.cpp src/mech/*.cpp src/platform/file_names.cpp "$dos/platform.cpp" src/app/mecforge/main.cpp src/app/mecforge/run.cpp; do
	compile "$src"
	core+=("$obj")
done
link MECFORGE "${core[@]}"

if [ "${1:-}" = --tests ]; then
	for src in tests/dos/*.cpp; do
		name=$(basename "${src%.cpp}" | tr a-z A-Z)
		compile "$src"
		link "$name" "$obj"
	done
fi
