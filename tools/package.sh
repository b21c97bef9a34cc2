#!/usr/bin/env bash
# Builds the packages of a release into OUT (default build/packages/):
#   mecforge_<version>_<arch>.deb        both tools, manual pages, docs (CPack)
#   mecforge-<version>-linux-x86_64.tar.gz  static executables, manual pages,
#                                        README and LICENSE
#   mecforge-<version>-win64.zip         the .exe files, README.txt, LICENSE.txt
#   mecforge-<version>-dos.zip           MECFORGE.COM, README.TXT, LICENSE.TXT
#   mecforge-<version>-web.zip           the static site of build/web/site/ (or
#                                        MECFORGE_WEB_SITE), built and tested
#                                        by web/build.sh when it is missing
#   SHA256SUMS
# Each README is the players' guide, docs/guide.md.
# The same commit gives the same bytes wherever it is checked out: every
# time in them is SOURCE_DATE_EPOCH (the commit's time unless it is set),
# the compiler maps the folders out of the objects, and the archives list
# their entries sorted, owned by root. Called by ./dev package.
#   tools/package.sh [OUT]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"

. "$src/tools/need.sh"

need --lean cmake g++ make dpkg-dev file g++-mingw-w64-x86-64-posix clang-14 lld-14 zip \
	strip-nondeterminism

out="$(realpath -m "${1:-$src/build/packages}")"
work="$src/build/package"
site="${MECFORGE_WEB_SITE:-$src/build/web/site}"

# The web page, built (and tested) by web/build.sh when it has not been,
# in the caller's locale: the browser tests save files of non-ASCII names.
if [ ! -d "$site" ]; then
	if [ -n "${MECFORGE_WEB_SITE:-}" ]; then
		echo "package.sh: no web site in $site" >&2
		exit 1
	fi
	echo "building the web page"
	"$src/web/build.sh"
fi

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
	if ! SOURCE_DATE_EPOCH="$(git -C "$src" log -1 --format=%ct 2>/dev/null)"; then
		echo "package.sh: $src is no git checkout; set SOURCE_DATE_EPOCH" >&2
		exit 2
	fi
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022

version="$(mecforge_version)" || exit 2

rm -rf "$work"
mkdir -p "$work/stage" "$work/packages"

# build NAME CMAKE-OPTION...: a release build of the tools in $work/NAME,
# its log in $work/NAME.log, shown when the build fails.
build() {
	local name="$1"
	shift
	echo "building $name"
	if ! {
		cmake -S "$src" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
			-DBUILD_TESTING=OFF "$@" &&
			cmake --build "$work/$name"
	} >"$work/$name.log" 2>&1; then
		cat "$work/$name.log" >&2
		echo "package.sh: the $name build failed" >&2
		exit 1
	fi
}

# stage NAME FOLDER [OPTION...]: installs build NAME into $work/stage/FOLDER,
# with cmake --install's OPTIONs.
stage() {
	cmake --install "$work/$1" --prefix "$work/stage/$2" "${@:3}" >>"$work/$1.log"
}

# tarball FOLDER: $work/packages/FOLDER.tar.gz of the staged FOLDER.
tarball() {
	tar -C "$work/stage" --sort=name --format=gnu --owner=0 --group=0 \
		--numeric-owner --mtime="@$SOURCE_DATE_EPOCH" -cf - "$1" |
		gzip -9n >"$work/packages/$1.tar.gz"
}

# zipball FOLDER [--flat]: $work/packages/FOLDER.zip of the staged FOLDER;
# with --flat, of the files in it, with no folder around them.
zipball() {
	local zip="$work/packages/$1.zip"
	find "$work/stage/$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
	if [ "${2:-}" = --flat ]; then
		(cd "$work/stage/$1" && find . -mindepth 1 | sed 's|^\./||' | sort | zip -X -9 -q -@ "$zip")
	else
		(cd "$work/stage" && find "$1" | sort | zip -X -9 -q -@ "$zip")
	fi
	strip-nondeterminism -t zip -T "$SOURCE_DATE_EPOCH" "$zip" >/dev/null
}

# The .deb: linked against Debian's C library, with Debian's hardening.
build deb -DMECFORGE_DEBIAN=ON -DMECFORGE_STATIC=OFF \
	-DCMAKE_CXX_FLAGS="-fstack-protector-strong -D_FORTIFY_SOURCE=2" \
	-DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now"
(cd "$work/deb" && cpack -G DEB >>"$work/deb.log" 2>&1) || {
	cat "$work/deb.log" >&2
	echo "package.sh: CPack could not make the .deb" >&2
	exit 1
}
cp "$work/deb/packages/"*.deb "$work/packages/"

# The tarball: static executables, which run on any x86-64 Linux.
build linux -DMECFORGE_STATIC=ON
stage linux "mecforge-$version-linux-x86_64" --strip
tarball "mecforge-$version-linux-x86_64"

# The Windows zip; the linker dates the executables by SOURCE_DATE_EPOCH.
build windows -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake"
stage windows "mecforge-$version-win64" --strip
zipball "mecforge-$version-win64"

# The DOS zip: its three files with no folder, whose name would not be 8.3.
# The .COM is a flat image, with nothing to strip, built as the dos preset
# builds it (no build type).
build dos -DCMAKE_TOOLCHAIN_FILE="$src/cmake/dos-toolchain.cmake" -DCMAKE_BUILD_TYPE=
stage dos "mecforge-$version-dos"
zipball "mecforge-$version-dos" --flat

# The web zip.
cp -R "$site" "$work/stage/mecforge-$version-web"
zipball "mecforge-$version-web"

(cd "$work/packages" && sha256sum -- *.deb *.tar.gz *.zip >SHA256SUMS)

# Only complete packages reach OUT.
rm -rf "$out"
mkdir -p "$(dirname "$out")"
mv "$work/packages" "$out"
echo "packages in $out:"
(cd "$out" && ls -l --time-style=+ -- * | awk '{ print "  " $5 "\t" $6 }')
