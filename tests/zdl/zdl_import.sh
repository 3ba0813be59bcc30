#!/usr/bin/env bash
# zdl import csv|vcard and zdl export vcard: the contacts they add, round
# trips through our own files, and what a refused import leaves behind.
set -u
zdl=$1 gen=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # name, condition result
  if [ "$2" = 0 ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1"; fi
}
# Chosen texts of the contacts from record $2 on, one JSON array a line,
# then the category. Texts are named by their place in the dump: the 46
# single fields (0 first name, 1 surname, 14 mobile, 23 comment), 46 the
# spouse, 47 to 56 the children.
fields() { # book, first record, slots...
  local book=$1 from=$2; shift 2
  "$zdl" dump "$book" | python3 -c '
import json, sys
start, slots = int(sys.argv[1]), [int(s) for s in sys.argv[2:]]
for line in sys.stdin:
    o = json.loads(line)
    if o["n"] >= start:
        f = o["fields"]
        print(json.dumps([f[s] for s in slots] + [o["category"]], ensure_ascii=False))
' "$from" "$@"
}

"$gen" 0 "$tmp/empty.zdl"
"$gen" 3 "$tmp/three.zdl" 5

# CSV: columns by field number, 0 for none, the right-most of two wins;
# only lines with a delimiter are taken; the first K lines skipped.
printf 'First;Last;Mobile;x;\r\nJohn;Doe;06 1;-;\r\nno delimiter here\r\n\r\nAnn;O"Hara;;Tom/Lea/////////;\r\n' > "$tmp/a.csv"
"$zdl" import csv "$tmp/three.zdl" "$tmp/a.csv" "$tmp/out.zdl" --columns 1,2,15,0,47 --skip 1 > "$tmp/msg"
check "import csv succeeds" $?
grep -qx 'imported: 2' "$tmp/msg"; check "import csv says how many" $?
[ "$(fields "$tmp/out.zdl" 3 0 1 14 47 48)" = '["John", "Doe", "06 1", "", "", 0]
["Ann", "O\"Hara", "", "", "", 0]' ]; check "csv fields by column, nothing past the columns" $?
"$zdl" import csv "$tmp/three.zdl" "$tmp/a.csv" "$tmp/out.zdl" --columns 1,2,15,47 > /dev/null
[ "$(fields "$tmp/out.zdl" 3 0 47 48 49)" = '["First", "x", "", "", 0]
["John", "-", "", "", 0]
["Ann", "Tom", "Lea", "", 0]' ]; check "csv without --skip takes the heading line; children split at /" $?
"$zdl" info "$tmp/out.zdl" | grep -qx 'records: 6'; check "the book's own contacts are kept" $?

# Quoting is read only when asked for.
printf '"Smith; Jr";"say ""hi""\nagain";\r\n' > "$tmp/q.csv"
"$zdl" import csv "$tmp/empty.zdl" "$tmp/q.csv" "$tmp/out.zdl" --columns 2,23 > /dev/null
[ "$(fields "$tmp/out.zdl" 0 1 23)" = '["\"Smith", " Jr\"", 0]
["again\"", "", 0]' ]; check "without --quoted, quotes are text and every line a row" $?
"$zdl" import csv "$tmp/empty.zdl" "$tmp/q.csv" "$tmp/out.zdl" --columns 2,23 --quoted > /dev/null
[ "$(fields "$tmp/out.zdl" 0 1 23)" = '["Smith; Jr", "say \"hi\"\r\nagain", 0]' ]; check "with --quoted, RFC 4180 cells" $?
printf 'a\tb\t\r\n' > "$tmp/t.csv"
"$zdl" import csv "$tmp/empty.zdl" "$tmp/t.csv" "$tmp/out.zdl" --columns 1,2 --delimiter '\t' > /dev/null
[ "$(fields "$tmp/out.zdl" 0 0 1)" = '["a", "b", 0]' ]; check "a tab delimiter" $?

# --header: the first line after the skipped ones names the columns, as the
# dialog matches them; no column is lost for want of a delimiter at the end.
layouts=$(dirname "$0")/../exchange/data/layouts
printf 'E-mail Address,E-mail 2 Address,E-mail 3 Address\r\na@x,b@x,c@x\r\n' > "$tmp/o.csv"
"$zdl" import csv "$tmp/empty.zdl" "$tmp/o.csv" "$tmp/out.zdl" --header --delimiter , > "$tmp/msg"
check "import csv --header succeeds" $?
grep -qx 'imported: 1' "$tmp/msg"; check "the heading line is not a contact" $?
[ "$(fields "$tmp/out.zdl" 0 17 18 19)" = '["a@x", "b@x", "c@x", 0]' ]; check "the last column of a file without a trailing delimiter" $?
"$zdl" import csv "$tmp/empty.zdl" "$layouts/google.csv" "$tmp/out.zdl" --header --delimiter , --quoted > "$tmp/msg" 2> "$tmp/err"
[ "$(fields "$tmp/out.zdl" 0 0 1 12 14 16 23 24 25)" = '["Ann Mary", "Lee Jr.", "+1 555 0101", "+1 555 0100", "14/03/1985", "likes tea\r\nHome fax: +1 555 0102", "Acme", "1 Main St", 0]
["Bob", "", "", "", "--06-01", "", "", "", 0]' ]; check "types beside values, ISO birthdays, a second home fax to the notes" $?
grep -q 'warning: 1 values had no field of their kind and went to the notes' "$tmp/err"; check "values sent to the notes are told" $?
"$zdl" import csv "$tmp/empty.zdl" "$layouts/outlook.csv" "$tmp/out.zdl" --header --delimiter , --quoted > /dev/null
[ "$(fields "$tmp/out.zdl" 0 0 16 13 34)" = '["John", "14/03/1985", "+1 425 555 0100", "+1 425 555 0101", 0]
["Zoe", "", "", "", 0]' ]; check "month-first birthdays and a second business phone" $?
"$zdl" import csv "$tmp/empty.zdl" "$layouts/thunderbird.csv" "$tmp/out.zdl" --header --delimiter , > /dev/null
[ "$(fields "$tmp/out.zdl" 0 0 4 16)" = '["Marie", "1 rue Pierre\r\nFlat A", "07/11/1867", 0]
["Just Display", "", "", 0]' ]; check "year, month and day make one birthday; a name to show" $?
"$zdl" import csv "$tmp/empty.zdl" "$layouts/google.csv" "$tmp/out2.zdl" --header > /dev/null 2>&1
[ "$(fields "$tmp/out2.zdl" 0 0 1 16)" = '["Ann Mary", "Lee Jr.", "14/03/1985", 0]
["Bob", "", "--06-01", 0]' ]
check "--header guesses the delimiter and quoting it is not given" $?
printf 'x\r\nFirst Name;Last Name\r\nAnn;Lee\r\n' > "$tmp/s.csv"
"$zdl" import csv "$tmp/empty.zdl" "$tmp/s.csv" "$tmp/out.zdl" --header --skip 1 > "$tmp/msg"
grep -qx 'imported: 1' "$tmp/msg" && [ "$(fields "$tmp/out.zdl" 0 0 1)" = '["Ann", "Lee", 0]' ]
check "--header names the columns with the first line after --skip" $?

# Encodings: guessed, or named. A new book is UTF-8 and keeps every
# character; a Windows-1252 book (three.zdl) turns the others into "?".
printf 'Zo\xc3\xab;\xc5\x81ukasz;\r\n' > "$tmp/u.csv"
"$zdl" import csv "$tmp/empty.zdl" "$tmp/u.csv" "$tmp/out.zdl" --columns 1,2 > "$tmp/msg" 2> "$tmp/err"
grep -qx 'encoding: UTF-8' "$tmp/msg" && [ "$(fields "$tmp/out.zdl" 0 0 1)" = '["Zoë", "Łukasz", 0]' ] && [ ! -s "$tmp/err" ]
check "UTF-8 guessed and kept whole in a UTF-8 book" $?
"$zdl" import csv "$tmp/three.zdl" "$tmp/u.csv" "$tmp/out.zdl" --columns 1,2 > "$tmp/msg" 2> "$tmp/err"
[ "$(fields "$tmp/out.zdl" 3 0 1)" = '["Zoë", "?ukasz", 0]' ]; check "UTF-8 converted into a Windows-1252 book" $?
grep -q 'warning: 1 characters the book.s code page cannot hold became "?"' "$tmp/err"; check "replacements are told" $?
"$zdl" import csv "$tmp/empty.zdl" "$tmp/u.csv" "$tmp/out.zdl" --columns 1 --encoding windows-1252 > /dev/null
[ "$(fields "$tmp/out.zdl" 0 0)" = '["ZoÃ«", 0]' ]; check "--encoding overrides the guess" $?

# Our own CSV export reads back (line breaks became blanks on the way out).
"$gen" 300 "$tmp/big.zdl" 11
all=$(seq -s, 1 48)
"$zdl" export csv "$tmp/big.zdl" "$tmp/own.csv" --fields "$all"
"$zdl" import csv "$tmp/empty.zdl" "$tmp/own.csv" "$tmp/back.zdl" --columns "$all" > "$tmp/msg"
grep -qx 'encoding: windows-1252' "$tmp/msg"; check "our own CSV is read in the book's code page" $?
python3 - "$zdl" "$tmp/big.zdl" "$tmp/back.zdl" <<'PY'; check "own CSV export reads back every field" $?
import json, subprocess, sys
def rows(book):
    out = subprocess.run([sys.argv[1], 'dump', book], capture_output=True, check=True).stdout.decode()
    return sorted(tuple(f.replace('\r\n', ' ') for f in json.loads(l)['fields']) for l in out.splitlines())
a, b = rows(sys.argv[2]), rows(sys.argv[3])
assert len(a) == 300 and a == b, (len(a), len(b))
PY

# vCard: export and import again keep every text, in 3.0 and in 4.0.
for v in 3 4; do
  "$zdl" export vcard "$tmp/big.zdl" "$tmp/big$v.vcf" --version $v; check "export vcard $v succeeds" $?
  grep -c "^VERSION:$v.0"$'\r'"$" "$tmp/big$v.vcf" | grep -qx 300; check "export vcard $v writes a card a contact" $?
  "$zdl" import vcard "$tmp/empty.zdl" "$tmp/big$v.vcf" "$tmp/back$v.zdl" > /dev/null 2> "$tmp/err"
  check "import vcard $v succeeds" $?
  [ ! -s "$tmp/err" ]; check "import vcard $v warns of nothing" $?
  python3 - "$zdl" "$tmp/big.zdl" "$tmp/back$v.zdl" <<'PY'; check "vcard $v round trip keeps every text" $?
import json, subprocess, sys
def rows(book):
    out = subprocess.run([sys.argv[1], 'dump', book], capture_output=True, check=True).stdout.decode()
    return sorted(tuple(json.loads(l)['fields']) for l in out.splitlines())
a, b = rows(sys.argv[2]), rows(sys.argv[3])
assert len(a) == 300 and a == b
PY
done
"$zdl" export vcard "$tmp/big.zdl" "$tmp/cat.vcf" --category 3
[ "$(grep -c '^BEGIN:VCARD' "$tmp/cat.vcf")" = "$("$zdl" dump "$tmp/big.zdl" | grep -c '"category":3')" ]
check "export vcard --category covers that category" $?

# vCard: a value with no field of its kind goes to the notes, never into a
# business field, and the user is told.
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane\r\nTEL;TYPE=home,fax:1\r\nTEL;TYPE=fax:2\r\nEMAIL:a@x\r\nEMAIL:b@x\r\nEMAIL:c@x\r\nEMAIL:d@x\r\nEND:VCARD\r\n' > "$tmp/over.vcf"
"$zdl" import vcard "$tmp/empty.zdl" "$tmp/over.vcf" "$tmp/over.zdl" > "$tmp/msg" 2> "$tmp/err"
check "import vcard with more values than fields succeeds" $?
grep -qx 'imported: 1' "$tmp/msg"; check "import vcard says how many" $?
grep -qx 'zdl: .*over.vcf: warning: 2 values had no field of their kind and went to the notes' "$tmp/err"
check "values that went to the notes are told" $?
[ "$(fields "$tmp/over.zdl" 0 12 35 23)" = '["1", "", "Home fax: 2\r\nE-mail: d@x", 0]' ]
check "a second home fax goes to the notes, not to the company fax" $?

# A Cyrillic card in Windows-1251 without a CHARSET: no Latin letters; the
# book's code page holds none of its letters, each a counted "?".
printf 'BEGIN:VCARD\r\nVERSION:2.1\r\nN:\330\345\342\367\345\355\352\356;\302\263\362\340\353\263\351;\316\353\345\352\361\340\355\344\360\356\342\350\367\r\nFN:\302\263\362\340\353\263\351 \330\345\342\367\345\355\352\356\r\nADR;HOME:;;\342\363\353. \325\360\345\371\340\362\350\352, 22;\312\350\277\342;;01001;\323\352\360\340\277\355\340\r\nNOTE:\307\363\361\362\360\263\367 \363 \367\345\362\342\345\360 \356 \344\345\361\377\362\263\351 \360\340\355\352\363\r\nEND:VCARD\r\n' > "$tmp/cyr.vcf"
"$zdl" import vcard "$tmp/empty.zdl" "$tmp/cyr.vcf" "$tmp/cyr.zdl" > /dev/null 2> "$tmp/err"
[ "$(fields "$tmp/cyr.zdl" 0 0 1 5)" = '["Віталій Олександрович", "Шевченко", "Київ", 0]' ] && [ ! -s "$tmp/err" ]
check "a Windows-1251 card keeps its letters in a UTF-8 book" $?
"$zdl" import vcard "$tmp/three.zdl" "$tmp/cyr.vcf" "$tmp/cyr.zdl" > /dev/null 2> "$tmp/err"
[ "$(fields "$tmp/cyr.zdl" 3 0 1 5)" = '["??????? ?????????????", "????????", "????", 0]' ]
check "a Windows-1251 card is not read as Latin letters" $?
grep -q 'warning: 77 characters the book.s code page cannot hold became "?"' "$tmp/err"; check "its letters are counted" $?

# Long texts of three-octet characters: 150,000 "€" as first name and surname.
head -c 150000 /dev/zero | tr '\0' '\200' > "$tmp/euro"
{ cat "$tmp/euro"; printf ';'; cat "$tmp/euro"; printf ';\r\n'; } > "$tmp/wide.csv"
"$zdl" import csv "$tmp/empty.zdl" "$tmp/wide.csv" "$tmp/wide.zdl" --columns 1,2 --encoding windows-1252 > /dev/null
for v in 3 4; do
  "$zdl" export vcard "$tmp/wide.zdl" "$tmp/wide$v.vcf" --version $v 2> "$tmp/err"
  check "export vcard $v of long texts of wide characters succeeds" $?
  "$zdl" import vcard "$tmp/empty.zdl" "$tmp/wide$v.vcf" "$tmp/wideback.zdl" > /dev/null 2> "$tmp/err" && [ ! -s "$tmp/err" ] \
    && [ "$(fields "$tmp/wideback.zdl" 0 0 1)" = "$(fields "$tmp/wide.zdl" 0 0 1)" ]
  check "long texts of wide characters read back ($v)" $?
done

# Refusals: a message, a non-zero exit, and nothing written.
printf 'pass\n' | "$zdl" encrypt "$tmp/three.zdl" "$tmp/enc.zdl"
"$zdl" import csv "$tmp/enc.zdl" "$tmp/a.csv" "$tmp/no1.zdl" --columns 1 2> "$tmp/err"; rc=$?
[ $rc -ne 0 ] && [ ! -e "$tmp/no1.zdl" ] && grep -q 'decrypt' "$tmp/err"; check "import csv into an encrypted book is refused" $?
"$zdl" import vcard "$tmp/enc.zdl" "$tmp/big3.vcf" "$tmp/enc.zdl" 2> /dev/null; rc=$?
[ $rc -ne 0 ] && "$zdl" info "$tmp/enc.zdl" | grep -qx 'records: 3'; check "import vcard into an encrypted book is refused" $?
"$zdl" export vcard "$tmp/enc.zdl" "$tmp/no2.vcf" 2> /dev/null; rc=$?
[ $rc -ne 0 ] && [ ! -e "$tmp/no2.vcf" ]; check "export vcard of an encrypted book is refused" $?
for bad in '--columns 49' '--columns 1,x' '--columns 1 --delimiter ab' '--columns 1 --encoding no-such' \
           '--columns 1 --skip -1' '--columns 1 --quoted --delimiter \"' '' '--columns 1 --version 4' \
           '--columns 1 --header'; do
  eval "\"$zdl\" import csv \"$tmp/three.zdl\" \"$tmp/a.csv\" \"$tmp/no3.zdl\" $bad" 2> "$tmp/err"; rc=$?
  [ $rc -eq 2 ] && [ -s "$tmp/err" ] && [ ! -e "$tmp/no3.zdl" ]; check "import csv $bad is a usage error" $?
done
"$zdl" export vcard "$tmp/three.zdl" "$tmp/no4.vcf" --version 5 2> /dev/null; [ $? -eq 2 ] && [ ! -e "$tmp/no4.vcf" ]
check "export vcard --version 5 is a usage error" $?
cp "$tmp/a.csv" "$tmp/keep.csv"
"$zdl" import csv "$tmp/three.zdl" "$tmp/a.csv" "$tmp/a.csv" --columns 1 2> /dev/null; rc=$?
[ $rc -ne 0 ] && cmp -s "$tmp/a.csv" "$tmp/keep.csv"; check "import never writes over the file it reads" $?
"$zdl" import vcard "$tmp/three.zdl" "$tmp/missing.vcf" "$tmp/no5.zdl" 2> "$tmp/err"; rc=$?
[ $rc -ne 0 ] && [ ! -e "$tmp/no5.zdl" ] && grep -q 'File not found' "$tmp/err"; check "a missing file says so" $?
mkfifo "$tmp/fifo.csv"
timeout 10 "$zdl" import csv "$tmp/three.zdl" "$tmp/fifo.csv" "$tmp/no6.zdl" --columns 1 2> "$tmp/err"; rc=$?
[ $rc -ne 0 ] && [ $rc -ne 124 ] && grep -q 'Not a regular file' "$tmp/err"; check "a FIFO is refused at once" $?
size=$(stat -c %s "$tmp/big.zdl")
head -c $((size / 2)) "$tmp/big.zdl" > "$tmp/half.zdl"
"$zdl" import csv "$tmp/half.zdl" "$tmp/a.csv" "$tmp/half.zdl" --columns 1 2> "$tmp/err"; rc=$?
[ $rc -ne 0 ] && grep -q 'not read whole' "$tmp/err" && [ "$(stat -c %s "$tmp/half.zdl")" = $((size / 2)) ]
check "a book not read whole is not written over" $?

echo keep > "$tmp/old.vcf"
( trap '' XFSZ; ulimit -f 64; "$zdl" export vcard "$tmp/big.zdl" "$tmp/old.vcf" ) 2> "$tmp/err"; rc=$?
[ $rc -ne 0 ] && [ -s "$tmp/err" ] && [ "$(cat "$tmp/old.vcf")" = keep ]; check "a vCard file that cannot be written whole leaves the old one" $?

echo "zdl import: $passed passed, $failed failed"
[ "$failed" = 0 ]
