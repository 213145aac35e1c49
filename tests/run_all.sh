#!/bin/sh
# Builds hexnote and runs every test: the unit and end-to-end tests, the
# manual page's rendering and a short benchmark run; the end-to-end tests of
# the Windows build under wine; the packages (tests/package_test.sh); the
# tests again in an AddressSanitizer and UndefinedBehaviorSanitizer build;
# and the fuzz targets for a minute each. Under CI=true a missing toolchain
# or tool is a failure, not a skip. The last line sums up the tests of all
# builds: "run_all: N passed, N failed, N skipped", then what ran and what
# did not.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2> /dev/null || echo 2)

passed=0
failed=0
skipped=0
ran=
not_run=
missing() {
  if [ "${CI:-}" = true ]; then
    echo "run_all: $1 is missing" >&2
    exit 1
  fi
  echo "run_all: $1 is missing; skipping $2" >&2
  not_run="$not_run${not_run:+; }$2 (no $1)"
}

# junit_count FILE FIELD: the number ctest wrote as FIELD="N" in FILE.
junit_count() {
  sed -n "s/^[[:space:]]*$2=\"\([0-9]*\)\".*/\1/p" "$1" | head -n 1
}

# wine_or_display_failures BUILD: the failed tests of BUILD's last ctest run
# whose output tells of wine failing to start a process (the end-to-end
# tests mark such lines) or of a program that could not reach the test's
# own virtual display (xclip, xsel and xdotool say "Can't open display"),
# as a ctest -R expression; empty when none did.
wine_or_display_failures() {
  failed_list="$1/Testing/Temporary/LastTestsFailed.log"
  [ -f "$failed_list" ] || return 0
  awk -v marker="wine could not start a process: " -v display="Can't open display" '
    FNR == 1 { file++ }
    file == 1 { sub(/^[0-9]+:/, ""); failed[$0] = 1; next }
    /^[0-9]+\/[0-9]+ Test: / { name = $3; next }
    (index($0, marker) || index($0, display)) && (name in failed) && !(name in seen) { seen[name] = 1; gsub(/\./, "\\.", name); names = names (names ? "|" : "") name }
    END { if (names) print "^(" names ")$" }
  ' "$failed_list" "$1/Testing/Temporary/LastTest.log"
}

# skip_reasons REPORT: one line for each test REPORT says was skipped, with
# the reason its output gave ("posix.X.Y: needs a user other than root").
skip_reasons() {
  awk '
    function unescape(text) {
      gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text); gsub(/&apos;/, "\047", text)
      gsub(/&amp;/, "\\&", text)
      return text
    }
    /<testcase / {
      name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
      skipping = index($0, "status=\"notrun\"") > 0; reading = 0; reason = ""; next
    }
    !skipping { next }
    /: Skipped$/ { reading = 1; next }
    reading && /^\[  SKIPPED \]/ { reading = 0; next }
    reading { reason = reason (reason == "" ? "" : " ") $0; next }
    # A script test says "NAME: skipped: REASON" before its status 77.
    reason == "" && /: skipped: / { reason = $0; sub(/.*: skipped: /, "", reason); next }
    /<\/testcase>/ { print "  skipped " unescape(name) ": " (reason == "" ? "(no reason given)" : unescape(reason)); skipping = 0 }
  ' "$1"
}
skips_file=$(mktemp)

# run_ctest BUILD: runs the tests of BUILD and adds their outcome to the
# sums; a failed test does not stop the other builds' tests.
run_ctest() {
  start_ctest "$1"
  count_ctest "$1"
}

# start_ctest BUILD: runs the tests of BUILD, for count_ctest to add up.
start_ctest() {
  rm -f "$(pwd)/$1/ctest-results.xml"
  (cd "$1" && ctest -j "$jobs" --output-on-failure --no-tests=error --output-junit "$(pwd)/ctest-results.xml") || true
}

# count_ctest BUILD: adds the outcome of the tests start_ctest ran in BUILD
# to the sums.
count_ctest() {
  report="$(pwd)/$1/ctest-results.xml"
  if [ -f "$report" ]; then
    total=$(junit_count "$report" tests)
    failures=$(junit_count "$report" failures)
    skips=$(junit_count "$report" skipped)
    # Wine, loaded by a run of every test at once, now and then fails to
    # start a process, and a test's virtual display now and then cannot be
    # reached: a test that failed for that, and for nothing it was seen to
    # do, runs once more and counts as it then ends; its first failure
    # stays in the log above. Any other failure stands.
    again=
    [ "$failures" = 0 ] || again=$(wine_or_display_failures "$1")
    if [ -n "$again" ]; then
      echo "run_all: running again the tests that wine failed to start a process for or that could not reach their display: $again"
      rerun_report="$(pwd)/$1/ctest-rerun-results.xml"
      rm -f "$rerun_report"
      (cd "$1" && ctest --output-on-failure -R "$again" --output-junit "$rerun_report") || true
      if [ -f "$rerun_report" ]; then
        rerun_total=$(junit_count "$rerun_report" tests)
        rerun_failures=$(junit_count "$rerun_report" failures)
        rerun_skips=$(junit_count "$rerun_report" skipped)
        failures=$((failures - (rerun_total - rerun_failures - rerun_skips)))
        skips=$((skips + rerun_skips))
      fi
    fi
    skip_reasons "$report" >> "$skips_file"
    passed=$((passed + total - failures - skips))
    failed=$((failed + failures))
    skipped=$((skipped + skips))
  else
    failed=$((failed + 1))
  fi
  ran="$ran${ran:+, }the tests of $1"
}

# summary STATUS: the last line, also when a build or a step stopped the run.
summary() {
  stopped=
  [ "$1" = 0 ] || [ "$failed" != 0 ] || stopped="; stopped early with status $1"
  if [ -s "$skips_file" ]; then
    echo "run_all: the skipped tests and why:"
    cat "$skips_file"
  fi
  rm -f "$skips_file"
  echo "run_all: $passed passed, $failed failed, $skipped skipped (${ran:-nothing ran}${not_run:+; not run: $not_run}$stopped)"
}
trap 'summary $?' EXIT

windows_exe=""
if command -v x86_64-w64-mingw32-g++-posix > /dev/null 2>&1 && command -v wine > /dev/null 2>&1; then
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake > /dev/null
  cmake --build build-win -j "$jobs"
  windows_exe=$(pwd)/build-win/hexnote.exe
  WINEPREFIX="$(pwd)/build-win/wineprefix"
  WINEDEBUG=-all
  export WINEPREFIX WINEDEBUG
  # Windows need a display: a virtual one unless a display is at hand.
  if [ -z "${DISPLAY:-}" ]; then
    if command -v Xvfb > /dev/null 2>&1; then
      display_file=$(mktemp)
      Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$display_file" > /dev/null 2>&1 &
      xvfb_pid=$!
      while [ ! -s "$display_file" ] && kill -0 "$xvfb_pid" 2> /dev/null; do sleep 0.1; done
      DISPLAY=:$(cat "$display_file")
      rm -f "$display_file"
      export DISPLAY
    else
      missing "Xvfb" "the tests that need a display"
    fi
  fi
  # The prefix is made while the Linux build is built; before its tests,
  # one wine server for all the runs, rather than one started per run.
  if [ ! -d "$WINEPREFIX" ]; then
    wineboot --init > /dev/null 2>&1 &
    wineboot_pid=$!
  fi
  # The end-to-end tests run in prefixes of their own beside it, each with
  # a server that outlives its runs by a minute; all end with the tests.
  trap 'status=$?; wineserver -k 2> /dev/null || true
        for prefix in "$WINEPREFIX"-tests-*/; do [ ! -d "$prefix" ] || WINEPREFIX=${prefix%/} wineserver -k 2> /dev/null || true; done
        [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2> /dev/null || true
        summary $status' EXIT
else
  missing "MinGW g++ or wine" "the Windows tests"
fi

command -v groff > /dev/null 2>&1 || missing "groff" "the manual page test"
command -v mandoc > /dev/null 2>&1 || missing "mandoc" "the manual page test"
cmake -S . -B build -DHEXNOTE_WINDOWS_EXE="$windows_exe" > /dev/null
cmake --build build -j "$jobs"

# The sanitizer and fuzz builds are built while the tests of build/ run, at
# the lowest priority, so that they take only what those tests leave; the
# fuzz targets, which run for a fixed time on a core each, run as soon as
# they are built. Their output is held until the tests of build/ and the
# package test are done, and the fuzz targets' until the sanitizer tests
# are.
fuzz=false
if command -v clang++ > /dev/null 2>&1; then
  fuzz=true
else
  missing "clang++" "the fuzz targets"
fi
later_builds_log=$(mktemp)
fuzz_log=$(mktemp)
(
  set -e
  if $fuzz; then
    CXX=clang++ cmake -S . -B build-fuzz -DHEXNOTE_FUZZ=ON -DHEXNOTE_TESTS=OFF > /dev/null
    nice -n 19 cmake --build build-fuzz -j "$jobs"
    start_ctest build-fuzz > "$fuzz_log" 2>&1 &
  fi
  cmake -S . -B build-asan -DHEXNOTE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  nice -n 19 cmake --build build-asan -j "$jobs"
  wait
) > "$later_builds_log" 2>&1 &
later_builds_pid=$!

if [ -n "$windows_exe" ]; then
  [ -z "${wineboot_pid:-}" ] || wait "$wineboot_pid" || true
  # The registry reaches the prefix's files only as its first server ends,
  # seconds after wineboot: the tests copy the prefix from those files.
  wineserver -w 2> /dev/null || true
  wineserver -p 2> /dev/null || true
fi
run_ctest build
if sh tests/package_test.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
ran="$ran, the package test"

later_builds=0
wait "$later_builds_pid" || later_builds=$?
cat "$later_builds_log"
rm -f "$later_builds_log"
[ "$later_builds" = 0 ] || exit "$later_builds"
run_ctest build-asan
if $fuzz; then
  cat "$fuzz_log"
  count_ctest build-fuzz
fi
rm -f "$fuzz_log"
[ "$failed" = 0 ]
