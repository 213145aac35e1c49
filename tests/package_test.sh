#!/bin/sh
# Installs hexnote as its users get it and uses it: `cmake --install` into a
# prefix; the Debian package from build/ (and one of a dynamically linked
# build, for its Depends line), which as root is installed with dpkg, run
# and removed again; the zip of the Windows build from build-win/. Run by
# run_all.sh after it has built build/ and build-win/. Under CI=true a
# missing tool, or not being root, is a failure rather than a skip.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2> /dev/null || echo 2)

missing() {
  if [ "${CI:-}" = true ]; then
    echo "package_test: $1; failing under CI" >&2
    exit 1
  fi
  echo "package_test: $1; skipping $2" >&2
}

fail() {
  echo "package_test: $*" >&2
  exit 1
}

# expect_files FOLDER EXPECTED: the regular files under FOLDER are exactly
# the lines of EXPECTED.
expect_files() {
  found=$(cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [ "$found" = "$2" ] || fail "$1 holds
$found
instead of
$2"
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
[ -n "$version" ] || fail "build/ has no project version"
work=$(mktemp -d "${TMPDIR:-/tmp}/hexnote-package.XXXXXX")
installed=false
cleanup() {
  if $installed; then dpkg -r hexnote > /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

layout="bin/hexnote
share/doc/hexnote/LICENSE
share/doc/hexnote/README.md
share/hexnote/notepad
share/man/man1/hexnote.1"

# From source, into a prefix of the user's choice.
cmake --install build --prefix "$work/prefix" > /dev/null
expect_files "$work/prefix" "$layout"
[ -x "$work/prefix/share/hexnote/notepad" ] || fail "the installed notepad stand-in cannot be run"
[ "$("$work/prefix/bin/hexnote" --version)" = "hexnote $version" ] || fail "the installed hexnote has another version"
echo "package_test: cmake --install --prefix puts $(echo "$layout" | wc -l) files in place"

# round_trip HEXNOTE: dumps a file with HEXNOTE and rebuilds it from the
# dump in another folder, with the editor double standing in for the user.
round_trip() {
  trip="$work/trip"
  rm -rf "$trip"
  mkdir -p "$trip/put" "$trip/get" "$trip/editor"
  head -c 70000 /dev/urandom > "$trip/put/data file.bin"
  (cd "$trip/put" && PATH="$root/tests/editor_double:$PATH" HEXNOTE_EDITOR_STATE="$trip/editor" "$1" data file.bin)
  head -n 1 "$trip/editor/seen" | grep -q '^--Begin "data file.bin"' || fail "put with $1 showed no dump"
  cp "$trip/editor/seen" "$trip/editor/paste"
  (cd "$trip/get" && PATH="$root/tests/editor_double:$PATH" HEXNOTE_EDITOR_STATE="$trip/editor" "$1")
  cmp "$trip/put/data file.bin" "$trip/get/data file.bin" || fail "get with $1 rebuilt another file"
  [ "$(ls -A "$trip/put" "$trip/get" | grep -c .)" = 4 ] || fail "exchange files were left behind"
}

if ! command -v dpkg-deb > /dev/null 2>&1 || ! command -v dpkg-shlibdeps > /dev/null 2>&1 ||
   ! command -v file > /dev/null 2>&1; then
  missing "dpkg-deb, dpkg-shlibdeps or file is missing" "the Debian packages"
else
  arch=$(dpkg --print-architecture)
  (cd build && cpack -G DEB > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  deb="build/hexnote_${version}_${arch}.deb"
  [ -f "$deb" ] || fail "cpack made no $deb"
  expect_files_in_deb=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort)
  [ "$expect_files_in_deb" = "$layout" ] || fail "$deb holds
$expect_files_in_deb"
  [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "the statically linked $deb depends on $(dpkg-deb -f "$deb" Depends)"
  echo "package_test: $deb: $(dpkg-deb -f "$deb" Installed-Size) KiB installed, no Depends"

  # The Depends line of a dynamically linked build, worked out from it.
  cmake -S . -B build-shared -DHEXNOTE_STATIC=OFF -DHEXNOTE_TESTS=OFF > /dev/null
  cmake --build build-shared -j "$jobs" > "$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build-shared failed"; }
  (cd build-shared && cpack -G DEB > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  depends=$(dpkg-deb -f "build-shared/hexnote_${version}_${arch}.deb" Depends)
  for library in libc6 libstdc++6; do
    echo "$depends" | grep -q "\\(^\\|, \\)$library (>= " || fail "the dynamic build's Depends lacks $library: $depends"
  done
  echo "package_test: the dynamically linked package depends on: $depends"

  if [ "$(id -u)" != 0 ]; then
    missing "installing with dpkg needs root" "dpkg -i"
  elif dpkg-query -W -f '${Status}' hexnote 2> /dev/null | grep -q installed || [ -e /usr/bin/hexnote ]; then
    # Someone's own hexnote; not ours to replace or remove.
    missing "hexnote is installed here already" "dpkg -i"
  else
    dpkg -i "$deb" > /dev/null
    installed=true
    [ "$(/usr/bin/hexnote --version)" = "hexnote $version" ] || fail "/usr/bin/hexnote --version: $(/usr/bin/hexnote --version)"
    round_trip /usr/bin/hexnote
    # The installed stand-in runs the user's editor, here one that only
    # looks, once its folder is on the command search path.
    printf '#!/bin/sh\ncp "$1" "%s/looked"\n' "$work" > "$work/look"
    chmod +x "$work/look"
    (cd "$work/trip/put" && PATH="/usr/share/hexnote:$PATH" VISUAL="$work/look" /usr/bin/hexnote "data file.bin")
    cmp "$work/looked" "$work/trip/editor/paste" || fail "the installed notepad stand-in showed another text"
    dpkg -r hexnote > /dev/null
    installed=false
    [ ! -e /usr/bin/hexnote ] || fail "dpkg -r left /usr/bin/hexnote"
    echo "package_test: dpkg -i, hexnote --version, a put and get round trip, dpkg -r: done"
  fi
fi

if [ ! -f build-win/hexnote.exe ]; then
  missing "build-win/hexnote.exe was not built" "the Windows zip"
elif ! command -v unzip > /dev/null 2>&1; then
  missing "unzip is missing" "the Windows zip"
else
  (cd build-win && cpack -G ZIP > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  zip="build-win/hexnote-${version}-win64.zip"
  [ -f "$zip" ] || fail "cpack made no $zip"
  unzip -l "$zip"
  top="hexnote-${version}-win64"
  listed=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
  [ "$listed" = "$top/LICENSE.txt
$top/README.txt
$top/hexnote.exe" ] || fail "$zip holds $listed"
  cr=$(printf '\r')
  for text in README.txt LICENSE.txt; do
    ! unzip -p "$zip" "$top/$text" | grep -q -v "$cr\$" || fail "$text in $zip has lines without CR LF"
  done
  if command -v wine > /dev/null 2>&1; then
    # The wine prefix run_all.sh made for the Windows tests, rather than the
    # user's own.
    WINEPREFIX=${WINEPREFIX:-$root/build-win/wineprefix}
    WINEDEBUG=-all
    export WINEPREFIX WINEDEBUG
    (cd "$work" && unzip -q "$root/$zip")
    shown=$(cd "$work" && wine "$top/hexnote.exe" --version | tr -d '\r')
    [ "$shown" = "hexnote $version" ] || fail "the zip's hexnote.exe --version: $shown"
  fi
  echo "package_test: $zip holds hexnote.exe, README.txt and LICENSE.txt"
fi
