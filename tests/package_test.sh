#!/bin/sh
# Installs hexnote as its users get it and uses it: `cmake --install` into a
# prefix; the archive of the statically linked build/; the Debian package of
# a hardened, dynamically linked build-deb/, which lintian must accept and
# which is installed (as root with dpkg, else through sudo where it asks for
# no password), run with its own editor stand-in, and removed again; the zip
# of the Windows build from build-win/. Run by run_all.sh after it has built
# build/ and build-win/. Under CI=true a missing tool, or no way to install
# the package, is a failure rather than a skip.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
# No run here may stop for a key: hexnote asks a user at a terminal only,
# and this is no user.
exec < /dev/null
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
chmod 755 "$work"
as_root=
installed=false
cleanup() {
  if $installed; then $as_root dpkg -r hexnote > /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

layout="bin/hexnote
share/doc/hexnote/changelog.gz
share/doc/hexnote/copyright
share/hexnote/notepad
share/man/man1/hexnote.1.gz"
version_text="hexnote $version
$(grep -m 1 '^Copyright ' LICENSE)"

# From source, into a prefix of the user's choice.
cmake --install build --prefix "$work/prefix" > /dev/null
expect_files "$work/prefix" "$layout"
[ -x "$work/prefix/share/hexnote/notepad" ] || fail "the installed notepad stand-in cannot be run"
"$work/prefix/bin/hexnote" --version | head -n 2 | grep -qxF "$version_text" ||
  fail "the installed hexnote --version: $("$work/prefix/bin/hexnote" --version)"
# Its help and version name the manual page and the licence where they are.
"$work/prefix/bin/hexnote" --help | tail -n 1 | grep -qxF "More: \"man -l $work/prefix/share/man/man1/hexnote.1.gz\"." ||
  fail "the installed hexnote --help ends: $("$work/prefix/bin/hexnote" --help | tail -n 1)"
"$work/prefix/bin/hexnote" --version | grep -qxF "Licensed under the MIT License: see $work/prefix/share/doc/hexnote/copyright" ||
  fail "the installed hexnote --version: $("$work/prefix/bin/hexnote" --version)"
echo "package_test: cmake --install --prefix puts $(echo "$layout" | wc -l) files in place"

# The statically linked build packs the same files into an archive.
(cd build && cpack > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
archive="build/hexnote-${version}-Linux.tar.gz"
[ -f "$archive" ] || fail "cpack made no $archive"
in_archive=$(tar -tzf "$archive" | grep -v '/$' | sed "s|^hexnote-${version}-Linux/||" | LC_ALL=C sort)
[ "$in_archive" = "$layout" ] || fail "$archive holds
$in_archive"
echo "package_test: $archive holds the same files"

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

# stand_in_round_trip HEXNOTE: the same with no notepad on the search path,
# so that the installed stand-in runs the user's $VISUAL, here one that
# copies the text out, keeping it open a moment as a user does, and, in get
# mode, pastes it.
stand_in_round_trip() {
  trip="$work/stand-in"
  rm -rf "$trip"
  mkdir -p "$trip/put" "$trip/get"
  printf '#!/bin/sh\nif [ -s "$1" ]; then cp "$1" "%s/shown"; sleep 1.1; else cat "%s/shown" > "$1"; fi\n' "$trip" "$trip" \
    > "$trip/user"
  chmod 755 "$trip/user"
  head -c 5000 /dev/urandom > "$trip/put/x.bin"
  (cd "$trip/put" && PATH=/usr/bin:/bin VISUAL="$trip/user" "$1" x.bin)
  head -n 1 "$trip/shown" | grep -q '^--Begin "x.bin"' || fail "the stand-in showed no dump"
  (cd "$trip/get" && PATH=/usr/bin:/bin EDITOR="$trip/user" "$1")
  cmp "$trip/put/x.bin" "$trip/get/x.bin" || fail "get through the stand-in rebuilt another file"
}

if ! command -v dpkg-deb > /dev/null 2>&1 || ! command -v dpkg-shlibdeps > /dev/null 2>&1 ||
   ! command -v lintian > /dev/null 2>&1 || ! command -v readelf > /dev/null 2>&1; then
  missing "dpkg-deb, dpkg-shlibdeps, lintian or readelf is missing" "the Debian package"
else
  arch=$(dpkg --print-architecture)
  cmake -S . -B build-deb -DHEXNOTE_STATIC=OFF -DHEXNOTE_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr > /dev/null
  cmake --build build-deb -j "$jobs" > "$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build-deb failed"; }
  (cd build-deb && cpack > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  deb="build-deb/hexnote_${version}_${arch}.deb"
  [ -f "$deb" ] || fail "cpack made no $deb"
  in_deb=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort)
  deb_layout=$(printf '%s\nshare/lintian/overrides/hexnote\n' "$layout" | LC_ALL=C sort)
  [ "$in_deb" = "$deb_layout" ] || fail "$deb holds
$in_deb"
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libstdc++6 sensible-utils; do
    echo "$depends" | grep -q "\\(^\\|, \\)$library\\( (>= \\|,\\|$\\)" || fail "the package's Depends lacks $library: $depends"
  done
  # The stand-in needs an editor to run, and a minimal system has none.
  recommends=$(dpkg-deb -f "$deb" Recommends)
  [ "$recommends" = "nano | editor" ] || fail "the package recommends \"$recommends\", not \"nano | editor\""

  # Every tag lintian knows, the pedantic and experimental ones included.
  lintian -EvIL +pedantic "$deb" > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian failed"; }
  if grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" | grep -q .; then
    cat "$work/lintian.log" >&2
    fail "lintian has something to say about $deb"
  fi

  # The packaged program is hardened and stripped.
  mkdir "$work/deb"
  dpkg-deb -x "$deb" "$work/deb"
  program="$work/deb/usr/bin/hexnote"
  readelf -hW "$program" | grep -q 'Type: *DYN' || fail "the packaged program is no position-independent executable"
  readelf -lW "$program" | grep -q 'GNU_RELRO' || fail "the packaged program has no read-only relocations"
  readelf -dW "$program" | grep -q 'FLAGS.*BIND_NOW' || fail "the packaged program binds lazily"
  symbols=$(readelf -W --dyn-syms "$program")
  echo "$symbols" | grep -q '__stack_chk_fail' || fail "the packaged program has no stack protector"
  echo "$symbols" | grep -q '__[a-z]*_chk@' || fail "the packaged program calls no fortified function"
  sections=$(readelf -SW "$program")
  ! echo "$sections" | grep -q ' \.symtab \| \.comment ' || fail "the packaged program is not stripped"
  echo "package_test: $deb: lintian says nothing; hardened and stripped; $(dpkg-deb -f "$deb" Installed-Size) KiB installed; depends on $depends"

  if [ "$(id -u)" = 0 ]; then
    as_root=
  elif command -v sudo > /dev/null 2>&1 && sudo -n true 2> /dev/null; then
    as_root="sudo -n"
  else
    as_root=none
  fi
  if [ "$as_root" = none ]; then
    missing "installing with dpkg needs root or sudo without a password" "dpkg -i"
  elif dpkg-query -W -f '${Status}' hexnote 2> /dev/null | grep -q installed || [ -e /usr/bin/hexnote ]; then
    # Someone's own hexnote; not ours to replace or remove.
    missing "hexnote is installed here already" "dpkg -i"
  else
    $as_root dpkg -i "$deb" > /dev/null
    installed=true
    /usr/bin/hexnote --version | head -n 2 | grep -qxF "$version_text" ||
      fail "/usr/bin/hexnote --version: $(/usr/bin/hexnote --version)"
    /usr/bin/hexnote --help | tail -n 1 | grep -qxF 'More: "man hexnote".' ||
      fail "/usr/bin/hexnote --help ends: $(/usr/bin/hexnote --help | tail -n 1)"
    round_trip /usr/bin/hexnote
    stand_in_round_trip /usr/bin/hexnote
    gzip -dc /usr/share/man/man1/hexnote.1.gz | grep -q '^\.TH HEXNOTE 1 ' || fail "the installed manual page cannot be read"
    $as_root dpkg -r hexnote > /dev/null
    installed=false
    [ ! -e /usr/bin/hexnote ] && [ ! -e /usr/share/hexnote ] || fail "dpkg -r left hexnote's files behind"
    echo "package_test: dpkg -i, hexnote --version, put and get with the editor double and with the stand-in, dpkg -r: done"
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
  # The README is the one written for Windows users, of this version, with
  # no build commands.
  readme=$(unzip -p "$zip" "$top/README.txt" | tr -d '\r')
  [ "$(echo "$readme" | head -n 1)" = "hexnote $version for Windows" ] || fail "README.txt in $zip starts: $(echo "$readme" | head -n 1)"
  ! echo "$readme" | grep -qE 'apt-get|cmake' || fail "README.txt in $zip holds build commands"
  if command -v wine > /dev/null 2>&1; then
    # The wine prefix run_all.sh made for the Windows tests, rather than the
    # user's own.
    WINEPREFIX=${WINEPREFIX:-$root/build-win/wineprefix}
    WINEDEBUG=-all
    export WINEPREFIX WINEDEBUG
    (cd "$work" && unzip -q "$root/$zip")
    shown=$(cd "$work" && wine "$top/hexnote.exe" --version | tr -d '\r' | head -n 2)
    # Wine, under load, now and then fails to start a process and says
    # nothing; hexnote always says its version.
    [ -n "$shown" ] || shown=$(cd "$work" && wine "$top/hexnote.exe" --version | tr -d '\r' | head -n 2)
    [ "$shown" = "$version_text" ] || fail "the zip's hexnote.exe --version: $shown"
  fi
  # What Explorer and the loader read from the program: its version
  # information and its manifest.
  windres=x86_64-w64-mingw32-windres
  if ! command -v $windres > /dev/null 2>&1; then
    missing "$windres is missing" "the check of hexnote.exe's resources"
  else
    resources=$(unzip -p "$zip" "$top/hexnote.exe" > "$work/hexnote.exe" && $windres -i "$work/hexnote.exe" -O rc)
    for line in "VALUE \"ProductName\", \"hexnote\"" "VALUE \"ProductVersion\", \"$version\"" \
                "VALUE \"LegalCopyright\", \"$(grep -m 1 '^Copyright ' LICENSE)\"" "VALUE \"FileDescription\", \"hexnote: " \
                "longPathAware xmlns=\"\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\"\">true<" \
                "supportedOS Id=\"\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"\"" "requestedExecutionLevel level=\"\"asInvoker\"\""; do
      echo "$resources" | grep -qF "$line" || fail "hexnote.exe's resources lack $line"
    done
    [ "$(echo "$resources" | grep -c 'supportedOS Id=')" = 5 ] || fail "hexnote.exe's manifest names other Windows versions"
  fi
  echo "package_test: $zip holds hexnote.exe, README.txt and LICENSE.txt; hexnote.exe has its version and manifest"
fi
