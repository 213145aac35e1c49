#!/bin/sh
# shellcheck disable=SC2016,SC2034  # poll's commands are quoted to expand when run
# The Windows build with wine's own Notepad, driven as a user drives it on a
# display: put mode, select all, copy, close, and the clipboard holds the
# dump with the real name; get mode, paste, save, close, and the file is
# rebuilt. HEXNOTE_WINDOWS_EXE names the hexnote.exe; DISPLAY the X display.
# Without a display, wine, xdotool, xclip or xxd the test is skipped (exit
# 77), under CI=true it fails. A file put in parts through Notepad is read
# back the same way, part by part.
#
# The argument says what to run, so that the cases run side by side, each
# on a display and in a wine prefix of its own: "put NAME" and
# "get NAME [KEYS]" (KEYS: how Save As picks the encoding; none for
# ctrl+s) for a file named NAME, "parts" for the file in parts.
set -u

exe=${HEXNOTE_WINDOWS_EXE:-}
case ${1:-} in
  put) [ $# -eq 2 ] ;;
  get) [ $# -eq 2 ] || [ $# -eq 3 ] ;;
  parts) [ $# -eq 1 ] ;;
  *) false ;;
esac || {
  echo "usage: real_notepad_test.sh put NAME | get NAME [KEYS] | parts" >&2
  exit 2
}
skip() {
  if [ "${CI:-}" = true ]; then
    echo "real_notepad: $1" >&2
    [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2> /dev/null
    exit 1
  fi
  echo "real_notepad: skipped: $1" >&2
  [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2> /dev/null
  exit 77
}
[ -n "$exe" ] || skip "HEXNOTE_WINDOWS_EXE is not set"
for tool in wine xdotool xclip xxd; do
  command -v "$tool" > /dev/null 2>&1 || skip "$tool is missing"
done

# A display, a clipboard and a wine prefix of its own where it can have
# them, so that it runs beside the other tests: their editors show windows
# titled as Notepad's, of the same class.
xvfb_pid=""
if command -v Xvfb > /dev/null 2>&1; then
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$display_file" > /dev/null 2>&1 &
  xvfb_pid=$!
  while [ ! -s "$display_file" ] && kill -0 "$xvfb_pid" 2> /dev/null; do sleep 0.1; done
  [ ! -s "$display_file" ] || DISPLAY=:$(cat "$display_file")
  rm -f "$display_file"
  export DISPLAY
fi
[ -n "${DISPLAY:-}" ] || skip "no display (DISPLAY is not set)"
xdotool getdisplaygeometry > /dev/null 2>&1 || skip "display $DISPLAY cannot be opened"
# The prefix is a copy of the one the other tests copy theirs from, made as
# they make theirs (tests/toolkit/end_to_end.cpp), under the same lock: the
# files wine only reads are linked, the registry and the stamp wine
# compares with its version copied. One prefix per case, by its arguments.
base=${WINEPREFIX:-${HOME:-/tmp}/.wine}
WINEPREFIX=$base-real-notepad-$(echo "$*" | cksum | cut -d ' ' -f 1)
export WINEPREFIX
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  exec 4> "$base.lock"
  flock 4 || skip "cannot lock $base.lock"
  # The registry reaches the files only as wineboot's server ends.
  if [ ! -f "$base/system.reg" ]; then
    WINEPREFIX=$base WINEDEBUG=-all wineboot --init > /dev/null 2>&1 && WINEPREFIX=$base wineserver -w ||
      skip "wineboot cannot make $base"
  fi
  rm -rf "$WINEPREFIX"
  cp -al "$base" "$WINEPREFIX" || skip "cannot make $WINEPREFIX from $base"
  for file in system.reg user.reg userdef.reg .update-timestamp; do
    [ ! -e "$base/$file" ] || cp --remove-destination "$base/$file" "$WINEPREFIX/$file" ||
      skip "cannot copy $base/$file into $WINEPREFIX"
  done
  exec 4>&-
fi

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
trap 'clean_up; rm -rf "$root"; wineserver -k 2> /dev/null; [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null' EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "real_notepad: $case_name: $1" >&2
  failures=$((failures + 1))
  # A run that has ended is asked for its status, if nothing else has.
  if [ -n "$run_pid" ] && ! kill -0 "$run_pid" 2> /dev/null; then
    wait "$run_pid"
    note_wine_start_failure $?
  fi
  clean_up
}

# Wine, under load, now and then fails to start a process, in lines of its
# own or with no word at all, which hexnote, naming every failure it ends
# with, never gives: a run that ended with the failure status `$1` so is
# marked for tests/run_all.sh to run the test once more.
note_wine_start_failure() {
  [ "$1" -ne 0 ] && [ "$1" -lt 128 ] || return 0
  if [ ! -s "$root/out" ] && [ ! -s "$root/err" ]; then
    echo "wine could not start a process: the run ended with status $1 and said nothing"
  else
    grep -E '^(wine: |wine client error|err:)' "$root/err" | sed 's/^/wine could not start a process: /'
  fi
  return 0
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

# The dump of the file `$2` carrying the name `$1`, with its size and
# SHA-256, built from the format's rules with xxd and sha256sum rather than
# by the program under test; with CR LF line ends when `$3` is crlf, else LF.
dump_of() {
  cr=""
  [ "$3" != crlf ] || cr=$(printf '\r')
  printf -- '--Begin "%s"%s\n' "$1" "$cr"
  xxd -p -u -c 16 "$2" | sed "s/\$/$cr/"
  printf -- '--End "%s"%s\n' "$1" "$cr"
  printf -- '--Size %s%s\n' "$(wc -c < "$2" | tr -d ' ')" "$cr"
  printf -- '--SHA256 %s%s\n' "$(sha256sum < "$2" | cut -d ' ' -f 1)" "$cr"
}

# Closes Notepad. It may take its text for changed even after a Save As and
# ask whether to save it: what was saved is what counts, so the answer is no.
# Returns once Notepad's window has gone, or after 5 seconds of waiting for
# that or for the question. X gives a closed window's number to the next
# Notepad's, so the window is known by the process wine gives it as well;
# the process itself outlives its window by seconds.
close_notepad() {
  notepad_pid=$(xdotool getwindowpid "$window" 2> /dev/null) || notepad_pid=""
  keys "$window" alt+F4
  if [ -n "$notepad_pid" ]; then
    gone='[ "$(xdotool getwindowpid "$window" 2> /dev/null)" != "$notepad_pid" ]'
  else
    gone='! kill -0 "$run_pid" 2> /dev/null'
  fi
  poll "$gone"' || find_notepad_window Notepad > /dev/null' 50 || return 0
  question=$(find_notepad_window Notepad) &&
    poll '! find_notepad_window Notepad > /dev/null ||
          { xdotool windowfocus --sync "$question" key n 2> /dev/null; false; }' 50 &&
    poll "$gone" 50
  true
}

# Waits up to 10 seconds for the run to end; its exit status in `status`.
# It must be 0, with nothing on stdout, and on stderr nothing or the one
# line `$1`.
finish_run() {
  if ! poll '! kill -0 "$run_pid" 2> /dev/null' 100; then
    fail "the run did not end after Notepad was closed"
    return 1
  fi
  wait "$run_pid"
  status=$?
  run_pid=""
  note_wine_start_failure "$status"
  # Notepad shares the run's stderr, where wine may note things of its own.
  errors=$(grep -v '^wine: ' "$root/err" | tr -d '\r')
  if [ "$status" -ne 0 ] || [ -s "$root/out" ] || [ "$errors" != "${1:-}" ]; then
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
  close_notepad
  finish_run || return
  [ "$(ls -A "$work")" = "$1" ] || fail "left behind: $(ls -A "$work")"
}

# Clicks the window `$1` at `$2` from its left and `$3` from its foot.
click_at_foot() {
  height=$(xdotool getwindowgeometry --shell "$1" 2> /dev/null | sed -n 's/^HEIGHT=//p')
  [ -n "$height" ] && xdotool mousemove --window "$1" "$2" $((height - $3)) click 1 2> /dev/null
}

# Saves Notepad's text through the Save As dialog in the encoding its list
# reaches with the keys `$1` from the first entry, ANSI: Down is UTF-16,
# Down Down UTF-16 big-endian, End UTF-8. The keyboard does not reach that
# list, which lies at the dialog's foot: it is clicked.
save_as() {
  keys "$window" alt+f
  sleep 0.2
  keys "$window" a
  dialog=$(notepad_window "Save As") || return 1
  # The full name, as the dialog may open in the folder it last saved in;
  # typed as input from the keyboard, which shifts where a character needs it.
  xdotool windowfocus --sync "$dialog" type "Z:$(pwd | tr / '\134')\\.jgethexdump.txt.d\\jgethexdump.txt" 2> /dev/null
  click_at_foot "$dialog" 235 14
  sleep 0.2
  # shellcheck disable=SC2086  # one key a word
  keys "$dialog" $1 Return alt+s
  # "File already exists. Do you want to replace it?": Yes, the first of
  # two buttons at the foot, clicked until the question goes. Early keys
  # would be lost, or typed into the text once it has gone; a click there
  # only moves the cursor.
  replace=$(poll 'find_notepad_window Error' 50) &&
    poll '! find_notepad_window Error > /dev/null ||
          { click_at_foot "$replace" 80 21; sleep 0.2; false; }' 50
  # Back to Notepad itself, which then takes keys again.
  xdotool windowfocus "$window" 2> /dev/null
  true
}

# Pastes the clipboard into Notepad's `$window` and saves it as
# jgethexdump.txt (`$1`: the keys for save_as; none for ctrl+s).
paste_and_save() {
  # The first keys may come before Notepad is ready for them; select all
  # first, so that pasting again replaces rather than adds.
  attempts=0
  # The run gives Notepad the file in its private folder. An empty text
  # saved as UTF-8 or UTF-16 is its byte order mark alone.
  saved='[ -f "$saved_file" ] && [ "$(wc -c < "$saved_file")" -gt 3 ]'
  saved_file=.jgethexdump.txt.d/jgethexdump.txt
  until eval "$saved"; do
    attempts=$((attempts + 1))
    if [ "$attempts" -gt 5 ]; then
      fail "nothing was saved into jgethexdump.txt"
      return 1
    fi
    keys "$window" ctrl+a ctrl+v
    if [ -n "${1:-}" ]; then
      save_as "$1"
    else
      keys "$window" ctrl+s
    fi
    poll "$saved" 20
  done
}

# Puts "$root/dump" on the clipboard, held by an xclip in `clip_pid`, and
# returns once the clipboard gives that text: xclip takes the selection a
# moment after it starts, and a paste before then pastes what was there.
# Waits up to 20 seconds, as for a window: on two loaded cores 5 were once
# too few.
offer_dump() {
  xclip -quiet -selection clipboard -i "$root/dump" > "$root/xclip" 2>&1 &
  clip_pid=$!
  poll '! kill -0 "$clip_pid" 2> /dev/null ||
        xclip -o -selection clipboard 2> /dev/null | cmp -s - "$root/dump"' 200
  if ! kill -0 "$clip_pid" 2> /dev/null; then
    fail "xclip ended before the dump was pasted: $(cat "$root/xclip")"
    return 1
  fi
  if ! xclip -o -selection clipboard 2> /dev/null | cmp -s - "$root/dump"; then
    fail "the clipboard does not give the dump to paste"
    return 1
  fi
}

# Get mode with the dump of new bytes carrying the name `$1` on the
# clipboard: paste, save (`$2`: the keys for save_as; none for ctrl+s),
# close, and the file is rebuilt with those bytes.
get_case() {
  case_name="get $1 (saved with ${2:-ctrl+s})"
  work=$root/get
  rm -rf "$work" && mkdir "$work" && cd "$work" || exit 1
  head -c 40 /dev/urandom > "$root/source"
  dump_of "$1" "$root/source" crlf > "$root/dump"
  offer_dump || return
  wine "$exe" > "$root/out" 2> "$root/err" < /dev/null &
  run_pid=$!
  window=$(notepad_window "jgethexdump.txt - Notepad") || {
    fail "no Notepad window showed jgethexdump.txt"
    return
  }
  paste_and_save "${2:-}" || return
  close_notepad
  finish_run || return
  kill "$clip_pid" 2> /dev/null
  clip_pid=""
  if [ "$(ls -A "$work")" != "$1" ]; then
    fail "left $(ls -A "$work"), not only $1"
  elif ! cmp -s "$1" "$root/source"; then
    fail "rebuilt with other bytes"
  fi
}

# A file in parts: put mode shows each part's text in Notepad in turn, and
# each is copied out; get mode takes them back, the last first, one run
# each, saying which parts are still to come, and the run of part 1 makes
# the file.
parts_case() {
  case_name="parts"
  work=$root/parts
  rm -rf "$work" "$root/copied" && mkdir "$work" "$root/copied" && cd "$work" || exit 1
  head -c 3000 /dev/urandom > "$root/source"
  cp "$root/source" data.bin
  wine "$exe" --part-size 2K data.bin > "$root/out" 2> "$root/err" < /dev/null &
  run_pid=$!
  count=0
  while :; do
    if ! poll '! kill -0 "$run_pid" 2> /dev/null || find_notepad_window "jputhexdump.txt - Notepad" > /dev/null' 200; then
      fail "no Notepad window showed part $((count + 1))"
      return
    fi
    window=$(find_notepad_window "jputhexdump.txt - Notepad") || break
    count=$((count + 1))
    name=$(printf 'data.bin.%03d' "$count")
    if ! poll 'keys "$window" ctrl+a ctrl+c && sleep 0.2 &&
               xclip -o -selection clipboard > "$root/copied/$count" 2> /dev/null &&
               [ "$(head -n 1 "$root/copied/$count")" = "--Begin \"$name\"" ] &&
               tail -n 1 "$root/copied/$count" | grep -q "^--Whole "' 30; then
      fail "part $count did not reach the clipboard whole:
$(head -c 300 "$root/copied/$count")"
      return
    fi
    close_notepad
  done
  finish_run || return
  [ "$count" -ge 2 ] || fail "$count parts"
  [ "$(ls -A "$work")" = "data.bin" ] || fail "left behind: $(ls -A "$work")"
  rm data.bin
  number=$count
  while [ "$number" -ge 1 ]; do
    sed 's/$/\r/' "$root/copied/$number" > "$root/dump"
    offer_dump || return
    wine "$exe" > "$root/out" 2> "$root/err" < /dev/null &
    run_pid=$!
    window=$(notepad_window "jgethexdump.txt - Notepad") || {
      fail "no Notepad window showed jgethexdump.txt for part $number"
      return
    }
    paste_and_save || return
    close_notepad
    said=""
    case $number in
      1) ;;
      2) said="hexnote: data.bin: $((count - 1)) of $count parts here; still to come: 1" ;;
      3) said="hexnote: data.bin: $((count - 2)) of $count parts here; still to come: 1, 2" ;;
      *) said="hexnote: data.bin: $((count - number + 1)) of $count parts here; still to come: 1-$((number - 1))" ;;
    esac
    finish_run "$said" || return
    kill "$clip_pid" 2> /dev/null
    clip_pid=""
    number=$((number - 1))
  done
  if [ "$(ls -A "$work")" != "data.bin" ]; then
    fail "left $(ls -A "$work"), not only data.bin"
  elif ! cmp -s data.bin "$root/source"; then
    fail "made with other bytes"
  fi
}

case $1 in
  put) put_case "$2" ;;
  get) get_case "$2" "${3:-}" ;;
  parts) parts_case ;;
esac

[ "$failures" -eq 0 ]
