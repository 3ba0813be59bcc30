#!/usr/bin/env bash
# zdl print without a display: the pages as a PDF, the contacts in the
# list's order, and what a failed print leaves behind.
set -u
zdl=$1 templates=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # name, condition result
  if [ "$2" = 0 ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1"; fi
}
# As in a cron job: no display of any kind.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$zdl" "$@"; }

# Slots: 0 first name, 1 surname, 9 phone 1, 17 e-mail 1; the last byte
# of a record is its category. 60 numbered contacts of category 1 after
# four named ones, of categories 2 and 0.
python3 - "$tmp/book.zdl" <<'PY'
import struct, sys
ORDER = list(range(46)) + [56] + list(range(46, 56))
def record(category, **slots):
    texts = {int(k[1:]): v for k, v in slots.items()}
    out = b''
    for s in ORDER:
        t = texts.get(s, b'')
        out += struct.pack('<i', len(t)) + t
    return out + bytes([0, category])
sig = b'Zandolin 1.0'
book = bytes([0]) + struct.pack('<i', len(sig)) + sig
book += record(2, s0=b'Zoe', s1=b'Abel', s9=b'555-0001', s17=b'zoe@example.org')
book += record(2, s0=b'adam', s1=b'Zed')
book += record(0, s0=b'\xc3\x89mile', s1=b'Roy')
book += record(2, s0=b'Bob', s1=b'Martin')
for i in range(60):
    book += record(1, s0=b'Person%02d' % i, s1=b'Smith')
open(sys.argv[1], 'wb').write(book)
PY

phones="$templates/Phone list.frf" labels="$templates/Address labels.frf"

# The phone list of category 2: first name first, in the locale's order.
run print "$tmp/book.zdl" "$phones" "$tmp/cat2.pdf" --category 2 2>"$tmp/err"
check "print a category" $?
pdftotext "$tmp/cat2.pdf" "$tmp/cat2.txt"
grep -oE '^(adam|Bob|Zoe) [A-Za-z]+' "$tmp/cat2.txt" > "$tmp/names"
printf 'adam Zed\nBob Martin\nZoe Abel\n' | cmp -s - "$tmp/names"; check "names in list order" $?
grep -q '555-0001' "$tmp/cat2.txt"; check "phone printed" $?
grep -q 'zoe@example.org' "$tmp/cat2.txt"; check "e-mail printed" $?
grep -q 'Page 1 of 1' "$tmp/cat2.txt"; check "page X of Y" $?
! grep -q 'Person' "$tmp/cat2.txt"; check "other categories left out" $?
[ "$(pdfinfo "$tmp/cat2.pdf" | awk '/^Pages:/ {print $2}')" = 1 ]; check "one page" $?

# Every contact: 64 labels, 24 a page.
run print "$tmp/book.zdl" "$labels" "$tmp/labels.pdf" 2>"$tmp/err"
check "print labels" $?
[ "$(pdfinfo "$tmp/labels.pdf" | awk '/^Pages:/ {print $2}')" = 3 ]; check "three pages of labels" $?
pdftotext "$tmp/labels.pdf" - | grep -q 'Émile Roy'; check "UTF-8 book decoded" $?
run print "$tmp/book.zdl" "$phones" "$tmp/all.pdf" 2>"$tmp/err"
pdftotext "$tmp/all.pdf" - | grep -oE '^(adam|Bob|Zoe|Émile|Person[0-9]+) ' | tr -d ' ' | tr '\n' ' ' > "$tmp/order"
expected="adam Bob Émile $(for i in $(seq -w 0 59); do printf 'Person%s ' "$i"; done)Zoe "
[ "$(cat "$tmp/order")" = "$expected" ]; check "every contact in list order" $?
grep -q 'Page 3 of 3' <(pdftotext "$tmp/all.pdf" -); check "phone list page count" $?

# Failures: a message, a non-zero exit, and no PDF or the old one untouched.
printf 'old' > "$tmp/old.pdf"
printf '<zandolin-report version="1"><band kind="data"><text>[Name' > "$tmp/damaged.frf"
printf '<zandolin-report version="1"><band kind="data" height="1e999"/></zandolin-report>' > "$tmp/hostile.frf"
printf '<zandolin-report version="9"/>' > "$tmp/newer.frf"
for t in damaged hostile newer missing; do
  run print "$tmp/book.zdl" "$tmp/$t.frf" "$tmp/old.pdf" 2>"$tmp/err"
  [ $? = 1 ]; check "$t template fails" $?
  [ "$(cat "$tmp/old.pdf")" = old ]; check "$t template leaves the old file" $?
  grep -q "$t.frf" "$tmp/err"; check "$t template named in the message" $?
  run print "$tmp/book.zdl" "$tmp/$t.frf" "$tmp/new.pdf" 2>/dev/null
  [ ! -e "$tmp/new.pdf" ]; check "$t template writes nothing" $?
done
run print "$tmp/nobook.zdl" "$phones" "$tmp/old.pdf" 2>"$tmp/err"
[ $? = 1 ]; check "missing book fails" $?
[ "$(cat "$tmp/old.pdf")" = old ]; check "missing book leaves the old file" $?
run print "$tmp/book.zdl" "$phones" 2>/dev/null
[ $? = 2 ]; check "missing output is a usage error" $?
run print "$tmp/book.zdl" "$phones" "$tmp/x.pdf" --category 0 2>/dev/null
[ $? = 2 ]; check "category 0 is a usage error" $?
cp "$tmp/book.zdl" "$tmp/book.orig"
run print "$tmp/book.zdl" "$phones" "$tmp/book.zdl" 2>/dev/null
[ $? = 1 ]; check "never prints over the book" $?
cmp -s "$tmp/book.zdl" "$tmp/book.orig"; check "the book left as it was" $?

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
