#!/usr/bin/env bash
# zdl calls: the call log beside a book, a call a line, texts read as UTF-8
# when they are and as Windows-1252 otherwise.
set -u
zdl=$1
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # name, condition result
  if [ "$2" = 0 ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1"; fi
}
python3 - "$tmp/friends.log" <<'PY'
import struct, sys
def text(b): return struct.pack('<i', len(b)) + b
def entry(n, s, num, start, dur): return text(n) + text(s) + text(num) + struct.pack('<dd', start, dur)
data = entry(b'Ann', b'Lee', b'Mobile:         0611', 46000.5, 65 / 86400) \
     + entry(b'Jos\xe9', b'M\xc3\xbcller', b'Work:           01', 46001.25, 0.4 / 86400)
open(sys.argv[1], 'wb').write(data + entry(b'Cut', b'', b'', 0, 0)[:10])
PY
"$zdl" calls "$tmp/friends.zdl" > "$tmp/out" 2> "$tmp/err"; check "calls succeeds" $?
[ "$(cat "$tmp/out")" = "$(printf 'Ann\tLee\tMobile:         0611\t2025-12-09T12:00:00\t65\nJosé\tMüller\tWork:           01\t2025-12-10T06:00:00\t0')" ]
check "a call a line: names, number text, start, whole seconds" $?
grep -q 'warning: the log ends inside an entry; 2 calls read' "$tmp/err"; check "a cut entry is told" $?
"$zdl" calls "$tmp/other.zdl" > "$tmp/out" 2> "$tmp/err"; rc=$?
[ $rc -eq 0 ] && [ ! -s "$tmp/out" ] && [ ! -s "$tmp/err" ]; check "a book without a log prints nothing" $?
echo "zdl calls: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
