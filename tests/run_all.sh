#!/bin/sh
# Builds hexnote and runs every test: unit and end-to-end tests of the
# program, the same again under the sanitizers, and the end-to-end tests of
# the Windows build under wine where MinGW and wine are present.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

windows_exe=""
if command -v x86_64-w64-mingw32-g++-posix > /dev/null 2>&1 && command -v wine > /dev/null 2>&1; then
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake > /dev/null
  cmake --build build-win -j "$jobs"
  windows_exe=$(pwd)/build-win/hexnote.exe
  export WINEPREFIX="$(pwd)/build-win/wineprefix" WINEDEBUG=-all
  [ -d "$WINEPREFIX" ] || wineboot --init > /dev/null 2>&1 || true
  # One wine server for all the runs, rather than one started per run.
  wineserver -p
  trap 'wineserver -k 2> /dev/null || true' EXIT
elif [ "${CI:-}" = true ]; then
  echo "run_all: MinGW g++ or wine is missing; the Windows tests cannot run" >&2
  exit 1
else
  echo "run_all: no MinGW g++ or wine here; skipping the Windows tests" >&2
fi

cmake -S . -B build -DHEXNOTE_WINDOWS_EXE="$windows_exe" > /dev/null
cmake --build build -j "$jobs"
(cd build && ctest -j "$jobs" --output-on-failure)
