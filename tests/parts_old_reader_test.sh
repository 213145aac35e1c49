#!/bin/sh
# A file put in parts, read by a reader that knows no parts: the hexnote
# built from the last commit before dumps carried facts after their End
# line. Each part's text gives it the part file FILE.NNN, exit status 0 and
# no message, and `cat FILE.[0-9]* > FILE` joins them into the file.
#
# Usage: parts_old_reader_test.sh SOURCE_DIR HEXNOTE OLD_BUILD_DIR
# Exit status 77 (a skip) where the old reader cannot be built: no git, or
# a copy of the sources without that commit; under CI=true that fails.
set -eu
source_dir=$1
hexnote=$2
old_build=$3
old_commit=72e1b12

skip() {
  if [ "${CI:-}" = true ]; then
    echo "parts_old_reader_test: $1" >&2
    exit 1
  fi
  echo "parts_old_reader_test: skipped: $1" >&2
  exit 77
}

command -v git > /dev/null 2>&1 || skip "no git to fetch the old reader's sources"
git -C "$source_dir" cat-file -e "$old_commit^{commit}" 2> /dev/null || skip "commit $old_commit is not in $source_dir"
old=$old_build/hexnote
if [ ! -x "$old" ]; then
  rm -rf "$old_build/src"
  mkdir -p "$old_build/src"
  git -C "$source_dir" archive "$old_commit" | tar -x -C "$old_build/src"
  cmake -S "$old_build/src" -B "$old_build" -DHEXNOTE_TESTS=OFF -DHEXNOTE_STATIC=OFF > "$old_build/configure.log"
  cmake --build "$old_build" --target hexnote -j 4 > "$old_build/build.log"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/put" "$work/get" "$work/parts"
# Both programs run with standard input from /dev/null, as a script would:
# at a terminal, put mode would ask whether the text has been copied.
# The user at the editor: copies each part's text out in put mode, pastes
# the text named by $HEXNOTE_PASTE in get mode.
cat > "$work/bin/notepad" << EOF
#!/bin/sh
if [ -n "\${HEXNOTE_PASTE:-}" ]; then cat "\$HEXNOTE_PASTE" > "\$1"; exit 0; fi
count=\$(ls "$work/parts" | wc -l)
cp "\$1" "$work/parts/\$((count + 1))"
EOF
chmod +x "$work/bin/notepad"

# 5000 random bytes in parts of at most 1 KiB of text each.
head -c 5000 /dev/urandom > "$work/put/data.bin"
# The editor returns at once with no terminal to ask at: the run ends with
# its warning, status 2.
status=0
(cd "$work/put" && PATH="$work/bin:$PATH" "$hexnote" --part-size 1K data.bin < /dev/null 2> "$work/put.err") ||
  status=$?
if [ "$status" -ne 2 ] || ! grep -q 'the editor returned at once: the dump was read' "$work/put.err"; then
  cat "$work/put.err" >&2
  echo "put mode ended with status $status" >&2
  exit 1
fi
count=$(ls "$work/parts" | wc -l)
[ "$count" -ge 2 ] || { echo "put mode gave $count parts" >&2; exit 1; }

number=1
while [ "$number" -le "$count" ]; do
  text=$work/parts/$number
  size=$(wc -c < "$text")
  [ "$size" -le 1024 ] || { echo "part $number: $size bytes of text, over 1K" >&2; exit 1; }
  name=$(printf 'data.bin.%03d' "$number")
  head -n 1 "$text" | grep -q "^--Begin \"$name\"" || { echo "part $number does not begin with $name" >&2; exit 1; }
  (cd "$work/get" && HEXNOTE_PASTE=$text PATH="$work/bin:$PATH" "$old" < /dev/null 2> "$work/stderr") ||
    { echo "the old reader failed on part $number: $(cat "$work/stderr")" >&2; exit 1; }
  [ ! -s "$work/stderr" ] || { echo "the old reader said on part $number: $(cat "$work/stderr")" >&2; exit 1; }
  [ -f "$work/get/$name" ] || { echo "the old reader did not rebuild $name" >&2; exit 1; }
  number=$((number + 1))
done
[ ! -e "$work/get/data.bin" ] || { echo "the old reader wrote data.bin itself" >&2; exit 1; }
(cd "$work/get" && cat data.bin.[0-9]* > joined)
cmp "$work/put/data.bin" "$work/get/joined"
echo "parts_old_reader_test: $count parts rebuilt by $old_commit and joined by cat"
