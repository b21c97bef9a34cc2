#!/usr/bin/env bash
# Tests the release packages, as ./dev test does:
#   - builds them twice, from this checkout into build/packages/ and from a
#     copy of it in another folder, and compares their checksums;
#   - lintian on the .deb: no error, no warning;
#   - as root, installs the .deb, converts the bundled design with
#     /usr/bin/mecforge in a scratch folder, reads the result with mecinfo,
#     finds both manual pages with man -w, and removes the package again,
#     checking that none of its files is left;
#   - runs the tarball's mecforge, under Wine the zip's mecforge.exe, and in
#     DOSBox the DOS zip's MECFORGE.COM on the bundled design;
#   - checks that every package's README is the players' guide, with CR LF
#     in the zips, and that the DOS zip holds 8.3 names only.
# Every run must write the same .mec and report the same lines.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"

. "$src/tools/need.sh"

need --lean git file lintian man-db unzip wine wine64 dosbox

export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct)}"
packages="$src/build/packages"
check="$src/build/package-check"

fail() {
	echo "package-check: $*" >&2
	exit 1
}

"$src/tools/package.sh" "$packages"
# The second build zips the page that the first one built or found.
export MECFORGE_WEB_SITE="${MECFORGE_WEB_SITE:-$src/build/web/site}"

echo "building the packages again in another folder"
rm -rf "$check"
mkdir -p "$check/copy of the source"
git -C "$src" ls-files -z --cached --others --exclude-standard |
	while IFS= read -r -d '' file; do
		[ ! -e "$src/$file" ] || printf '%s\0' "$file"
	done | (cd "$src" && xargs -0 cp --parents -t "$check/copy of the source" --)
"$check/copy of the source/tools/package.sh" "$check/packages" >"$check/build.log" 2>&1 ||
	{
		cat "$check/build.log" >&2
		fail "the second build failed"
	}
if ! cmp -s "$packages/SHA256SUMS" "$check/packages/SHA256SUMS"; then
	diff "$packages/SHA256SUMS" "$check/packages/SHA256SUMS" >&2 || true
	fail "two builds of the same source made different packages"
fi
echo "both builds made the same packages:"
sed 's/^/  /' "$packages/SHA256SUMS"

version="$(mecforge_version)"
deb="$(echo "$packages"/mecforge_"$version"_*.deb)"
tarball="$packages/mecforge-$version-linux-x86_64.tar.gz"
winzip="$packages/mecforge-$version-win64.zip"
doszip="$packages/mecforge-$version-dos.zip"

echo "lintian on $(basename "$deb")"
verdict=0
lintian --fail-on error,warning "$deb" >"$check/lintian.log" 2>&1 || verdict=$?
grep -v '^running with root privileges' "$check/lintian.log" | sed 's/^/  /' || true
[ $verdict -eq 0 ] || fail "lintian finds errors or warnings"
echo "  no errors, no warnings"

# convert DIR COMMAND...: converts the bundled design in the new folder DIR
# with COMMAND; its report goes to DIR/report with LF line ends.
convert() {
	local dir="$1" status=0
	shift
	mkdir -p "$dir"
	cp "$src/examples/Warden.hmp" "$dir/"
	(cd "$dir" && "$@" Warden >report.raw 2>/dev/null) || status=$?
	[ $status -eq 0 ] || fail "$* Warden: status $status"
	tr -d '\r' <"$dir/report.raw" >"$dir/report"
}

# same DIR: the run in DIR wrote what the tarball's mecforge wrote.
same() {
	cmp -s "$check/tarball/report" "$1/report" || fail "$1: another report"
	ls "$1"/*.mec >/dev/null 2>&1 || fail "$1: no .mec written"
	for mec in "$check/tarball"/*.mec; do
		cmp -s "$mec" "$1/$(basename "$mec")" || fail "$1: another $(basename "$mec")"
	done
}

# Every package holds every tool (mecforge and mecinfo): those that the .deb
# puts in /usr/bin.
tools="$(dpkg-deb -c "$deb" | sed -n 's|.* \./usr/bin/\(..*\)|\1|p' | sort | tr '\n' ' ')"
[ "$tools" = "mecforge mecinfo " ] || fail "the .deb's tools are $tools"
mkdir -p "$check/tarball/unpacked" "$check/windows/unpacked"
tar -C "$check/tarball/unpacked" -xzf "$tarball"
unzip -q -d "$check/windows/unpacked" "$winzip"
for tool in $tools; do
	bin="$check/tarball/unpacked/mecforge-$version-linux-x86_64/bin/$tool"
	file -b "$bin" | grep -q 'static-pie linked' || fail "the tarball's $tool is not static and position-independent"
	[ -f "$check/windows/unpacked/mecforge-$version-win64/$tool.exe" ] ||
		fail "the Windows zip has no $tool.exe"
done
[ "$(cd "$MECFORGE_WEB_SITE" && find . -type f | sed 's|^\./||' | sort)" = \
	"$(unzip -Z1 "$packages/mecforge-$version-web.zip" | sed -n 's|^[^/]*/\(.*[^/]\)$|\1|p' | sort)" ] ||
	fail "the web zip does not hold the files of $MECFORGE_WEB_SITE"
[ "$(unzip -Z1 "$doszip" | tr '\n' ' ')" = "LICENSE.TXT MECFORGE.COM README.TXT " ] ||
	fail "the DOS zip holds $(unzip -Z1 "$doszip" | tr '\n' ' ')"

# crlf FILE: every line of FILE ends in CR LF.
crlf() {
	[ "$(grep -c $'\r$' "$1")" -eq "$(wc -l <"$1")" ] || fail "$1 has lines without CR LF"
}

# The players' guide is the README of every package.
guide="$src/docs/guide.md"
cmp -s "$guide" "$check/tarball/unpacked/mecforge-$version-linux-x86_64/share/doc/mecforge/README" ||
	fail "the tarball's README is not docs/guide.md"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/mecforge/README | cmp -s "$guide" - ||
	fail "the .deb's /usr/share/doc/mecforge/README is not docs/guide.md"
mkdir -p "$check/dos/unpacked"
unzip -q -d "$check/dos/unpacked" "$doszip"
for zipped in "windows/unpacked/mecforge-$version-win64/README.txt" \
	"windows/unpacked/mecforge-$version-win64/LICENSE.txt" \
	dos/unpacked/README.TXT dos/unpacked/LICENSE.TXT; do
	crlf "$check/$zipped"
done
for readme in "windows/unpacked/mecforge-$version-win64/README.txt" dos/unpacked/README.TXT; do
	tr -d '\r' <"$check/$readme" | cmp -s "$guide" - || fail "$readme is not docs/guide.md"
done

echo "the tarball's mecforge"
convert "$check/tarball" "$check/tarball/unpacked/mecforge-$version-linux-x86_64/bin/mecforge"
grep -q '^Weapon #0 : ' "$check/tarball/report" || fail "the tarball's mecforge reports no weapon"
[ "$("$check/tarball/unpacked/mecforge-$version-linux-x86_64/bin/mecinfo" --version)" = "mecinfo $version" ] ||
	fail "the tarball's mecinfo --version is not $version"

echo "the Windows zip's mecforge.exe under Wine"
wine_prefix || fail "no Wine to run mecforge.exe"
convert "$check/windows" wine "$check/windows/unpacked/mecforge-$version-win64/mecforge.exe"
wineserver -w
same "$check/windows"

# In DOSBox, with no window and no sound: the batch converts the design and
# marks a failure with a file of its own. DOS names the .mec in upper case.
echo "the DOS zip's MECFORGE.COM in DOSBox"
dos="$check/dos/run"
mkdir -p "$dos/C"
cp "$check/dos/unpacked/MECFORGE.COM" "$dos/C/"
cp "$src/examples/Warden.hmp" "$dos/C/WARDEN.HMP"
printf '%s\r\n' '@echo off' 'MECFORGE WARDEN >REPORT' 'if errorlevel 1 goto failed' 'goto end' \
	':failed' 'echo failed >FAILED' ':end' 'exit' >"$dos/C/RUN.BAT"
printf '[cpu]\ncore=dynamic\ncycles=max\n' >"$dos/dosbox.conf"
(cd "$dos" && HOME="$dos" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 \
	dosbox -noconsole -conf dosbox.conf -c "mount c \"$dos/C\"" -c c: -c RUN.BAT \
	>dosbox.log 2>&1) || fail "DOSBox failed: $(cat "$dos/dosbox.log")"
[ -f "$dos/C/REPORT" ] && [ ! -e "$dos/C/FAILED" ] || fail "MECFORGE WARDEN failed in DOSBox"
tr -d '\r' <"$dos/C/REPORT" | cmp -s "$check/tarball/report" - || fail "MECFORGE.COM: another report"
for mec in "$check/tarball"/*.mec; do
	name="$(basename "$mec" .mec)"
	cmp -s "$mec" "$dos/C/${name^^}.MEC" || fail "MECFORGE.COM: another ${name^^}.MEC"
done

if [ "$(id -u)" -ne 0 ]; then
	echo "not root: the .deb is not installed"
	exit 0
fi
echo "installing $(basename "$deb")"
trap 'dpkg -r mecforge >/dev/null 2>&1 || true' EXIT
dpkg -i "$deb" >/dev/null
dpkg -L mecforge | sort >"$check/deb-files"
convert "$check/deb" /usr/bin/mecforge
same "$check/deb"
for tool in $(sed -n 's|^/usr/bin/||p' "$check/deb-files"); do
	man -w "$tool" >/dev/null || fail "man -w $tool finds no manual page"
done
(cd "$check/deb" && /usr/bin/mecinfo ./*.mec >/dev/null) || fail "/usr/bin/mecinfo cannot read the .mec"
[ "$(/usr/bin/mecinfo --version)" = "mecinfo $version" ] || fail "/usr/bin/mecinfo --version is not $version"
dpkg -r mecforge >/dev/null
trap - EXIT
[ "$(dpkg-query -W -f='${db:Status-Status}' mecforge 2>/dev/null)" != installed ] ||
	fail "mecforge is still installed"
while read -r path; do
	case "$path" in
	/. | /usr | /usr/bin | /usr/share | /usr/share/doc | /usr/share/man | /usr/share/man/man1) ;;
	*) [ ! -e "$path" ] || fail "dpkg -r left $path behind" ;;
	esac
done <"$check/deb-files"
echo "installed, converted, found the manual pages, removed: nothing left behind"
