#!/usr/bin/env bash
# zdl duplicates: the groups of a book with known duplicates, the format of
# its lines, a book without any, and the books it refuses.
set -u
zdl=$1 gen=$2 crypt=$3
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # name, condition result
  if [ "$2" = 0 ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1"; fi
}

"$gen" 0 "$tmp/empty.zdl"
# Columns: first name, surname, phone 1, mobile, e-mail, company e-mail.
cat > "$tmp/dupes.csv" <<'CSV'
John;Smith;;;john@example.org;
Mary;Jones;+44 20 7946 0000;;;
JOHN;SMITH;;;;
Smith, John;;;;;John@Example.ORG
Bob;Brown;;0044 20 7946 0000;;
Alice;Green;;;;
;Green;;;;
Éloïse;Müller;;;;
eloise;MULLER;112;;n/a;
Eve;Black;112;;n/a;
CSV
"$zdl" import csv "$tmp/empty.zdl" "$tmp/dupes.csv" "$tmp/dupes.zdl" --columns 1,2,10,15,17,42 --delimiter ';' \
  > /dev/null; check "the book is made" $?

"$zdl" duplicates "$tmp/dupes.zdl" > "$tmp/out" 2> "$tmp/err"; check "duplicates succeeds" $?
printf '0 2 3\temail\n1 4\tphone\n7 8\tname\n' > "$tmp/expected"
cmp -s "$tmp/out" "$tmp/expected"; check "the known groups, a line each: $(tr '\t\n' '>|' < "$tmp/out")" $?
[ ! -s "$tmp/err" ]; check "nothing on standard error" $?

# No duplicates: nothing at all, and success.
"$gen" 3 "$tmp/three.zdl" 5
"$zdl" duplicates "$tmp/three.zdl" > "$tmp/out"; check "a book without duplicates succeeds" $?
[ ! -s "$tmp/out" ]; check "and prints nothing" $?
"$zdl" duplicates "$tmp/empty.zdl" > "$tmp/out"; check "an empty book succeeds" $?
[ ! -s "$tmp/out" ]; check "and prints nothing" $?

# A generated book: every line well formed, groups in order of their first
# record, no contact in two groups.
"$gen" 3000 "$tmp/big.zdl" 7
"$zdl" duplicates "$tmp/big.zdl" > "$tmp/out"; check "a generated book succeeds" $?
python3 - "$tmp/out" <<'PY'; check "every line: ascending numbers, a tab, a reason" $?
import sys
seen, last, lines = set(), -1, 0
for line in open(sys.argv[1], encoding='ascii'):
    numbers, reason = line.rstrip('\n').split('\t')
    n = [int(x) for x in numbers.split(' ')]
    assert numbers == ' '.join(map(str, n)), line
    assert len(n) >= 2 and n == sorted(set(n)), line
    assert reason in ('email', 'phone', 'name'), line
    assert n[0] > last, line
    assert not seen & set(n), line
    seen |= set(n); last = n[0]; lines += 1
assert lines > 0
PY

# Books it refuses: encrypted (nothing can be compared), missing.
"$zdl" duplicates "$crypt/encrypted.zdl" > "$tmp/out" 2> "$tmp/err"; rc=$?
[ $rc -ne 0 ] && [ ! -s "$tmp/out" ] && grep -q 'encrypted' "$tmp/err"; check "an encrypted book fails and says why" $?
"$zdl" duplicates "$tmp/missing.zdl" 2> "$tmp/err"; [ $? -ne 0 ] && grep -q 'File not found' "$tmp/err"
check "a missing book fails" $?
"$zdl" duplicates 2> /dev/null; [ $? -eq 2 ]; check "no book is a usage error" $?
"$zdl" 2>&1 | grep -q 'zdl duplicates BOOK'; check "the usage names the command" $?

echo "passed: $passed, failed: $failed"
[ "$failed" = 0 ]
