#!/bin/sh
# shellcheck disable=SC2016  # poll's commands are quoted to expand when run
# The Windows build with wine's own Notepad, driven as a user drives it on a
# display: put mode, select all, copy, close, and the clipboard holds the
# dump with the real name; get mode, paste, save, close, and the file is
# rebuilt. HEXNOTE_WINDOWS_EXE names the hexnote.exe; DISPLAY the X display.
# Without a display, wine, xdotool, xclip or xxd the test is skipped (exit
# 77), under CI=true it fails.
set -u

exe=${HEXNOTE_WINDOWS_EXE:-}
skip() {
  if [ "${CI:-}" = true ]; then
    echo "real_notepad: $1" >&2
    exit 1
  fi
  echo "real_notepad: skipped: $1" >&2
  exit 77
}
[ -n "$exe" ] || skip "HEXNOTE_WINDOWS_EXE is not set"
[ -n "${DISPLAY:-}" ] || skip "no display (DISPLAY is not set)"
for tool in wine xdotool xclip xxd; do
  command -v "$tool" > /dev/null 2>&1 || skip "$tool is missing"
done
xdotool getdisplaygeometry > /dev/null 2>&1 || skip "display $DISPLAY cannot be opened"

# wine's ANSI code page is then 1252, and names reach Linux in UTF-8. The
# editor is the Notepad on wine's own search path, not a double.
LC_ALL=C.UTF-8
WINEDEBUG=-all
export LC_ALL WINEDEBUG
unset WINEPATH

root=$(mktemp -d)
run_pid=""
clip_pid=""
failures=0

# Ends what this test started: the run, the clipboard owner, and any Notepad
# window that is still open (by the process wine gives it).
clean_up() {
  for window in $(xdotool search --classname '^notepad\.exe$' 2> /dev/null); do
    pid=$(xdotool getwindowpid "$window" 2> /dev/null) && kill "$pid" 2> /dev/null
  done
  [ -z "$run_pid" ] || kill "$run_pid" 2> /dev/null
  [ -z "$clip_pid" ] || kill "$clip_pid" 2> /dev/null
  run_pid=""
  clip_pid=""
}
trap 'clean_up; rm -rf "$root"' EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "real_notepad: $case_name: $1" >&2
  failures=$((failures + 1))
  clean_up
}

# Polls up to `$2` tenths of a second until the command `$1` succeeds.
poll() {
  tries=0
  until eval "$1"; do
    tries=$((tries + 1))
    [ "$tries" -lt "$2" ] || return 1
    sleep 0.1
  done
}

# The Notepad window whose title is exactly `$1` (also a dialog of
# Notepad's, such as "Save As"); fails when none shows within 20 seconds.
notepad_window() {
  tries=0
  until find_notepad_window "$1"; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || return 1
    sleep 0.1
  done
}
find_notepad_window() {
  for candidate in $(xdotool search --onlyvisible --classname '^notepad\.exe$' 2> /dev/null); do
    if [ "$(xdotool getwindowname "$candidate" 2> /dev/null)" = "$1" ]; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

# Sends keys to a window; xdotool notes that there is no window manager.
keys() {
  target=$1
  shift
  xdotool key --window "$target" "$@" 2> /dev/null
}

# The dump of the file `$2` carrying the name `$1`, built from the format's
# rules with xxd rather than by the program under test; with CR LF line ends
# when `$3` is crlf, else LF.
dump_of() {
  cr=""
  [ "$3" != crlf ] || cr=$(printf '\r')
  printf -- '--Begin "%s"%s\n' "$1" "$cr"
  xxd -p -u -c 16 "$2" | sed "s/\$/$cr/"
  printf -- '--End "%s"%s\n' "$1" "$cr"
}

# Waits up to 10 seconds for the run to end; its exit status in `status`.
finish_run() {
  if ! poll '! kill -0 "$run_pid" 2> /dev/null' 100; then
    fail "the run did not end after Notepad was closed"
    return 1
  fi
  wait "$run_pid"
  status=$?
  run_pid=""
  # Notepad shares the run's stderr, where wine may note things of its own.
  errors=$(grep -v '^wine: ' "$root/err")
  if [ "$status" -ne 0 ] || [ -s "$root/out" ] || [ -n "$errors" ]; then
    fail "the run ended with exit status $status: $(cat "$root/out") $errors"
    return 1
  fi
}

# Put mode on a file called `$1`: the clipboard holds its dump after select
# all and copy, and the run ends clean once Notepad is closed.
put_case() {
  case_name="put $1"
  work=$root/put
  rm -rf "$work" && mkdir "$work" && cd "$work" || exit 1
  # Bytes new to every run, so that no clipboard of an earlier one matches.
  head -c 40 /dev/urandom > "$1"
  # X gets the text with LF line ends from wine.
  dump_of "$1" "$1" lf > "$root/expected"
  wine "$exe" "$1" > "$root/out" 2> "$root/err" < /dev/null &
  run_pid=$!
  window=$(notepad_window "jputhexdump.txt - Notepad") || {
    fail "no Notepad window showed jputhexdump.txt"
    return
  }
  # The first keys may come before Notepad has its text in place.
  if ! poll 'keys "$window" ctrl+a ctrl+c && sleep 0.2 &&
             xclip -o -selection clipboard > "$root/clipboard" 2> /dev/null &&
             cmp -s "$root/clipboard" "$root/expected"' 30; then
    fail "the clipboard does not hold the dump:
$(xxd "$root/clipboard" | head -5)"
    return
  fi
  keys "$window" alt+F4
  finish_run || return
  [ "$(ls -A "$work")" = "$1" ] || fail "left behind: $(ls -A "$work")"
}

# Get mode with the dump of new bytes carrying the name `$1` on the
# clipboard: paste, save, close, and the file is rebuilt with those bytes.
get_case() {
  case_name="get $1"
  work=$root/get
  rm -rf "$work" && mkdir "$work" && cd "$work" || exit 1
  head -c 40 /dev/urandom > "$root/source"
  dump_of "$1" "$root/source" crlf > "$root/dump"
  xclip -quiet -selection clipboard -i "$root/dump" > /dev/null 2>&1 &
  clip_pid=$!
  wine "$exe" > "$root/out" 2> "$root/err" < /dev/null &
  run_pid=$!
  window=$(notepad_window "jgethexdump.txt - Notepad") || {
    fail "no Notepad window showed jgethexdump.txt"
    return
  }
  # The first keys may come before Notepad is ready for them; select all
  # first, so that pasting again replaces rather than adds.
  attempts=0
  until [ -s jgethexdump.txt ]; do
    attempts=$((attempts + 1))
    if [ "$attempts" -gt 5 ]; then
      fail "nothing was saved into jgethexdump.txt"
      return
    fi
    keys "$window" ctrl+a ctrl+v ctrl+s
    poll '[ -s jgethexdump.txt ]' 20
  done
  keys "$window" alt+F4
  finish_run || return
  kill "$clip_pid" 2> /dev/null
  clip_pid=""
  if [ "$(ls -A "$work")" != "$1" ]; then
    fail "left $(ls -A "$work"), not only $1"
  elif ! cmp -s "$1" "$root/source"; then
    fail "rebuilt with other bytes"
  fi
}

put_case "plain.bin"
# Accented and Cyrillic: shown in the ANSI code page, the name would come
# out garbled.
put_case "café.bin"
put_case "Привет.bin"
get_case "plain.bin"
# Notepad saves the text of an empty file in the ANSI code page.
get_case "café.bin"

[ "$failures" -eq 0 ]
