#!/usr/bin/env bash
# The command-line tool on a generated book: info, dump, copy, and its errors.
set -u
zdl=$1 gen=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # name, condition result
  if [ "$2" = 0 ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1"; fi
}
"$gen" 25 "$tmp/a.zdl" 3
"$zdl" info "$tmp/a.zdl" > "$tmp/info"
grep -qx 'records: 25' "$tmp/info"; check "info counts records" $?
grep -qx 'encrypted: 0' "$tmp/info"; check "info shows the flag" $?
grep -q '^format: Zandolin 1.0' "$tmp/info"; check "info shows the identification" $?
"$zdl" dump "$tmp/a.zdl" > "$tmp/dump"
[ "$(wc -l < "$tmp/dump")" = 25 ]; check "dump prints a line per record" $?
python3 - "$tmp/dump" <<'PY'; check "dump lines are JSON with 57 fields" $?
import json, sys
for i, line in enumerate(open(sys.argv[1], encoding='utf-8')):
    o = json.loads(line)
    assert o["n"] == i and len(o["fields"]) == 57 and o["locked"] in (0, 1) and 0 <= o["category"] < 8
PY
"$zdl" copy "$tmp/a.zdl" "$tmp/b.zdl"; check "copy succeeds" $?
cmp -s "$tmp/a.zdl" "$tmp/b.zdl"; check "copy of our own book is byte-identical" $?
"$zdl" info "$tmp/missing.zdl" 2> "$tmp/err"; [ $? -ne 0 ]; check "missing book fails" $?
grep -q 'File not found' "$tmp/err"; check "missing book says why" $?
"$zdl" copy "$tmp/a.zdl" "$tmp/a.zdl/x" 2> /dev/null; [ $? -ne 0 ]; check "unwritable target fails" $?
"$zdl" bogus 2> /dev/null; [ $? -eq 2 ]; check "unknown command is a usage error" $?

# A file that is not read whole: the contacts read are given, with a warning.
size=$(stat -c %s "$tmp/a.zdl")
head -c $((size / 2)) "$tmp/a.zdl" > "$tmp/half.zdl"
"$zdl" dump "$tmp/half.zdl" > "$tmp/dump" 2> "$tmp/err"; check "dump of a cut book still succeeds" $?
n=$(wc -l < "$tmp/dump"); [ "$n" -gt 0 ] && [ "$n" -lt 25 ]; check "dump of a cut book gives what was read ($n)" $?
grep -q "warning: the file was not read whole: $n contacts read" "$tmp/err"; check "dump warns about a cut book" $?
"$zdl" info "$tmp/half.zdl" > /dev/null 2> "$tmp/err"
grep -q 'warning: the file was not read whole' "$tmp/err"; check "info warns about a cut book" $?
printf '# services\ntcpmux 1/tcp\necho 7/tcp\n' > "$tmp/text.zdl"
"$zdl" info "$tmp/text.zdl" > "$tmp/info" 2> "$tmp/err"
grep -qx 'records: 0' "$tmp/info" && grep -q 'not read whole' "$tmp/err"; check "a text file is no book" $?
"$zdl" info "$tmp/a.zdl" 2> "$tmp/err" > /dev/null; [ ! -s "$tmp/err" ]; check "our own book warns of nothing" $?
cp "$tmp/half.zdl" "$tmp/half2.zdl"
"$zdl" copy "$tmp/half2.zdl" "$tmp/half2.zdl" 2> /dev/null; [ $? -ne 0 ]; check "a cut book is not copied over itself" $?
cmp -s "$tmp/half.zdl" "$tmp/half2.zdl"; check "the cut book is left as it was" $?

# Only regular files are read, and nothing waits on a FIFO or a device.
timeout 10 "$zdl" info /dev/zero > /dev/null 2> "$tmp/err"; rc=$?
[ $rc -ne 0 ] && [ $rc -ne 124 ] && grep -q 'Not a regular file' "$tmp/err"; check "a device is refused at once" $?
mkfifo "$tmp/fifo.zdl"
timeout 10 "$zdl" info "$tmp/fifo.zdl" > /dev/null 2> "$tmp/err"; rc=$?
[ $rc -ne 0 ] && [ $rc -ne 124 ] && grep -q 'Not a regular file' "$tmp/err"; check "a FIFO is refused at once" $?
"$zdl" info "$tmp" > /dev/null 2>&1; [ $? -ne 0 ]; check "a folder is refused" $?

# A copy killed at any moment leaves the target as it was or as it should
# be, never in between.
"$gen" 40000 "$tmp/big.zdl" 5
cp "$tmp/a.zdl" "$tmp/target.zdl"
torn=0 news=0
for i in $(seq 1 24); do
  "$zdl" copy "$tmp/big.zdl" "$tmp/target.zdl" &
  pid=$!
  sleep "0.$(printf '%03d' $(( RANDOM % 120 )))"
  kill -9 $pid 2> /dev/null; wait $pid 2> /dev/null
  if cmp -s "$tmp/target.zdl" "$tmp/big.zdl"; then news=$((news+1)); cp "$tmp/a.zdl" "$tmp/target.zdl"
  elif ! cmp -s "$tmp/target.zdl" "$tmp/a.zdl"; then torn=$((torn+1)); fi
done
echo "killed copies: $news of 24 finished"; [ "$torn" = 0 ]; check "a killed copy never leaves a torn book ($news of 24 finished)" $?

echo "zdl: $passed passed, $failed failed"
[ "$failed" = 0 ]
