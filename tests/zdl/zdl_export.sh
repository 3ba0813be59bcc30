#!/usr/bin/env bash
# zdl export from a script: the files' bytes, the contacts they cover and
# their order, and what a failed export leaves behind.
set -u
zdl=$1 gen=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # name, condition result
  if [ "$2" = 0 ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1"; fi
}
# Compares a file with the bytes of a printf format.
same() { printf "$2" > "$tmp/expected"; cmp -s "$1" "$tmp/expected"; }

# A book of five contacts; the two named Ann are in surname order and in
# record order alike. Slots: 0 first name, 1 surname, 4 street,
# 23 comment, 46.. children; the last byte of a record is its category.
python3 - "$tmp/book.zdl" "$tmp/markup.zdl" <<'PY'
import struct, sys
ORDER = list(range(46)) + [56] + list(range(46, 56))   # the file's text order
def record(category, **slots):
    texts = {int(k[1:]): v for k, v in slots.items()}
    out = b''
    for s in ORDER:
        t = texts.get(s, b'')
        out += struct.pack('<i', len(t)) + t
    return out + bytes([0, category])
sig = b'Zandolin 1.0'
book = bytes([0]) + struct.pack('<i', len(sig)) + sig
book += record(1, s0=b'John', s1=b'Doe', s4=b'1 Main St\r\nFlat 2', s23=b'a;b;c')
book += record(1, s0=b'ann', s1=b'Abel')
book += record(1, s0=b'bob', s1=b'Zed')
book += record(0, s0=b'\xc9mile', s1=b'Roy')
book += record(2, s0=b'Ann', s1=b"O'Hara", s46=b'Tom', s47=b'Lea')
open(sys.argv[1], 'wb').write(book)
# A second book: markup in a name and a note, code page letters in a city.
other = bytes([0]) + struct.pack('<i', len(sig)) + sig
other += record(0, s0=b'Jo "JJ" <b>', s1=b'Smith & Co', s5=b'Li\xe8ge', s23=b'<script>alert(1)</script>',
                s46=b'<i>Kid</i>')
other += record(0, s0=b'\xc9mile', s1=b"L'\xe9cuyer", s5=b'\x80 city; \xff')
open(sys.argv[2], 'wb').write(other)
PY
b=$tmp/book.zdl m=$tmp/markup.zdl

# SQL: the two-contact script of the create-and-insert example.
"$zdl" export sql "$b" "$tmp/two.sql" --fields 1,2 --create --category 2 2> "$tmp/err"; check "sql export succeeds" $?
same "$tmp/two.sql" "CREATE TABLE Sample(NAME TEXT, SURNAME TEXT, NUM INT);\r\nINSERT INTO Sample (NAME, SURNAME, NUM) VALUES ('Ann', 'O''Hara', '1');\r\n"
check "sql create and insert, quote doubled" $?
"$zdl" export sql "$b" "$tmp/all.sql" --fields 1,2 --table People --drop --create
same "$tmp/all.sql" "DROP TABLE IF EXISTS People;\r\nCREATE TABLE People(NAME TEXT, SURNAME TEXT, NUM INT);\r\n\
INSERT INTO People (NAME, SURNAME, NUM) VALUES ('ann', 'Abel', '1');\r\n\
INSERT INTO People (NAME, SURNAME, NUM) VALUES ('Ann', 'O''Hara', '2');\r\n\
INSERT INTO People (NAME, SURNAME, NUM) VALUES ('bob', 'Zed', '3');\r\n\
INSERT INTO People (NAME, SURNAME, NUM) VALUES ('\xc9mile', 'Roy', '4');\r\n\
INSERT INTO People (NAME, SURNAME, NUM) VALUES ('John', 'Doe', '5');\r\n"
check "sql covers every contact in list order, an accented letter with its letter, case ignored" $?
"$zdl" export sql "$b" "$tmp/upd.sql" --fields 2,15,40 --update --drop --create --category 2
same "$tmp/upd.sql" "UPDATE Sample SET SURNAME ='O''Hara', CELLULAR ='', COMPANYMOBILE ='' WHERE NUM = '1';\r\n"
check "sql update ignores drop and create; two mobile columns" $?

# CSV: header, the delimiter and line breaks inside values, children.
"$zdl" export csv "$b" "$tmp/a.csv" --fields 1,5,23,47 --header --category 1
same "$tmp/a.csv" "First name;Street;Comment;Children;\r\nann;;;//////////;\r\nbob;;;//////////;\r\nJohn;1 Main St Flat 2;a,b,c;//////////;\r\n"
check "csv: one line a contact, every delimiter replaced" $?
"$zdl" export csv "$b" "$tmp/b.csv" --fields 2,47 --delimiter '|' --replace '' --category 2
same "$tmp/b.csv" "O'Hara|Tom/Lea/////////|\r\n"
check "csv: chosen delimiter, children each followed by a slash" $?
"$zdl" export csv "$b" "$tmp/c.csv" --fields 1,2 --delimiter '' --category 2
same "$tmp/c.csv" "AnnO'Hara\r\n"
check "csv: empty delimiter" $?

# HTML through a template with a UTF-8 byte order mark.
printf '\xef\xbb\xbf<ul>$$TOTALCONTACTS $$FILENAME\r\n$$ITEM_BEGIN\r\n<li>$$ITEM_NAME $$ITEM_NAME \xc3\xa9 $$TOTALCONTACTS</li>\r\n<p>$$ITEM_END</p>\r\n</ul>' > "$tmp/t.html"
"$zdl" export html "$b" "$tmp/t.html" "$tmp/o.html" --category 1; check "html export succeeds" $?
same "$tmp/o.html" "<ul>5 book.zdl\r\n\r\n<li>ann \$\$ITEM_NAME \xe9 4</li>\r\n<li>bob \$\$ITEM_NAME \xe9 4</li>\r\n<li>John \$\$ITEM_NAME \xe9 4</li>\r\n<p></p>\r\n</ul>\r\n"
check "html: header, block per contact, footer, code page bytes" $?
"$zdl" export html "$b" "$tmp/t.html" "$tmp/o.html" --category 9
same "$tmp/o.html" "<ul>5 book.zdl\r\n\r\n<p></p>\r\n</ul>\r\n"
check "html: an empty category writes header and footer only" $?

echo keep > "$tmp/old"

# HTML: values are text of the page, the template's own markup is not.
printf '<title>$$FILENAME</title>\n$$ITEM_BEGIN\n<li title="$$ITEM_NAME">$$ITEM_SURNAME: $$ITEM_COMMENT</li>\n<p>$$ITEM_CHILDREN</p>\n$$ITEM_END\n' > "$tmp/m.html"
cp "$m" "$tmp/a&b.zdl"
"$zdl" export html "$tmp/a&b.zdl" "$tmp/m.html" "$tmp/m.out"; check "html export of markup succeeds" $?
same "$tmp/m.out" '<title>a&amp;b.zdl</title>\r\n\r\n<li title="\xc9mile">L'"'"'\xe9cuyer: </li>\r\n<p><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR></p>\r\n<li title="Jo &quot;JJ&quot; &lt;b&gt;">Smith &amp; Co: &lt;script&gt;alert(1)&lt;/script&gt;</li>\r\n<p>&lt;i&gt;Kid&lt;/i&gt;<BR><BR><BR><BR><BR><BR><BR><BR><BR><BR></p>\r\n\r\n'
check "html: <, & and \" in values and the file name are escaped" $?

# Encodings: Windows-1252 by default and by name, UTF-8 on request; the
# UTF-8 files read back by the tools that take them.
"$zdl" export csv "$m" "$tmp/w.csv" --fields 1,6 --encoding Windows-1252; check "csv --encoding windows-1252" $?
"$zdl" export csv "$m" "$tmp/d.csv" --fields 1,6
cmp -s "$tmp/w.csv" "$tmp/d.csv"; check "windows-1252 is the default" $?
same "$tmp/d.csv" '\xc9mile;\x80 city, \xff;\r\nJo "JJ" <b>;Li\xe8ge;\r\n'; check "csv in the code page as before" $?
"$zdl" export csv "$m" "$tmp/u.csv" --fields 1,2,6 --header --encoding utf-8; check "csv --encoding utf-8" $?
head -c 3 "$tmp/u.csv" | od -An -tx1 | grep -q 'ef bb bf'; check "utf-8 csv starts with a byte order mark" $?
python3 - "$tmp/u.csv" <<'PY'; check "utf-8 csv read back by python's csv module" $?
import csv, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    rows = list(csv.reader(f, delimiter=';'))
want = [['First name', 'Surname', 'City', ''],
        ['\u00c9mile', "L'\u00e9cuyer", '\u20ac city, \u00ff', ''],
        ['Jo "JJ" <b>', 'Smith & Co', 'Li\u00e8ge', '']]
sys.exit(0 if rows == want else print(rows) or 1)
PY
"$zdl" export sql "$m" "$tmp/u.sql" --fields 1,2,6 --create --encoding UTF-8; check "sql --encoding utf-8" $?
head -c 6 "$tmp/u.sql" | grep -q '^CREATE'; check "utf-8 sql has no byte order mark" $?
if command -v sqlite3 > /dev/null; then
  got=$(sqlite3 :memory: ".read $tmp/u.sql" "SELECT NAME || '|' || SURNAME || '|' || CITY FROM Sample ORDER BY NUM;")
  [ "$got" = "$(printf '\xc3\x89mile|L'"'"'\xc3\xa9cuyer|\xe2\x82\xac city; \xc3\xbf\nJo "JJ" <b>|Smith & Co|Li\xc3\xa8ge')" ]
  check "utf-8 sql loaded by sqlite3 gives the texts" $?
  [ "$(sqlite3 :memory: ".read $tmp/u.sql" "SELECT count(*) FROM Sample WHERE CITY = 'Li'||char(232)||'ge';")" = 1 ]
  check "sqlite3 finds Li\u00e8ge as text" $?
else
  echo "FAIL: sqlite3 is missing (bash scripts/setup.sh installs it)"; failed=$((failed+1))
fi
for args in "--encoding latin1" "--encoding" "--encoding utf-8 --encoding utf-8"; do
  # shellcheck disable=SC2086
  "$zdl" export sql "$m" "$tmp/old" --fields 1 $args 2> /dev/null; rc=$?
  [ $rc -eq 2 ] && [ "$(cat "$tmp/old")" = keep ]; check "usage error: sql $args" $?
done
"$zdl" export html "$m" "$tmp/m.html" "$tmp/old" --encoding utf-8 2> /dev/null; rc=$?
[ $rc -eq 2 ] && [ "$(cat "$tmp/old")" = keep ]; check "usage error: html takes no --encoding" $?

# Failures: a message, a non-zero exit, and nothing written.
for t in 'x $$ITEM_BEGIN\ny' 'x\n$$ITEM_END y' '$$ITEM_END\n$$ITEM_BEGIN' '$$ITEM_BEGIN $$ITEM_END'; do
  printf "$t\n" > "$tmp/bad.html"
  "$zdl" export html "$b" "$tmp/bad.html" "$tmp/old" 2> "$tmp/err"; rc=$?
  [ $rc -ne 0 ] && [ -s "$tmp/err" ] && [ "$(cat "$tmp/old")" = keep ]
  check "html: bad template ($t) fails and leaves the old file" $?
done
"$zdl" export html "$b" "$tmp/missing.html" "$tmp/old" 2> "$tmp/err"; [ $? -ne 0 ]; check "missing template fails" $?
grep -q 'File not found' "$tmp/err"; check "missing template says why" $?
for args in "--fields 49" "--fields 1,1" "--fields x" "" "--fields 1 --table T" "--fields 1 --category 0" \
            "--fields 1 --delimiter ;;" "--fields 1 --bogus"; do
  # shellcheck disable=SC2086
  "$zdl" export csv "$b" "$tmp/old" $args 2> /dev/null; rc=$?
  [ $rc -eq 2 ] && [ "$(cat "$tmp/old")" = keep ]; check "usage error: csv $args" $?
done
"$zdl" export csv "$b" "$tmp/old" --fields 1 --replace 'a;b' 2> "$tmp/err"; rc=$?
[ $rc -ne 0 ] && [ "$(cat "$tmp/old")" = keep ]; check "a replacement holding the delimiter is refused" $?
"$zdl" export sql "$b" "$tmp/old" --fields 1 --table '' 2> /dev/null; rc=$?
[ $rc -ne 0 ] && [ "$(cat "$tmp/old")" = keep ]; check "an empty table name is refused" $?
cp "$b" "$tmp/b2.zdl"
"$zdl" export csv "$tmp/b2.zdl" "$tmp/b2.zdl" --fields 1 2> /dev/null; [ $? -ne 0 ]; check "export over its own book fails" $?
cmp -s "$b" "$tmp/b2.zdl"; check "the book is left as it was" $?
"$zdl" export csv "$tmp/none.zdl" "$tmp/old" --fields 1 2> "$tmp/err"; [ $? -ne 0 ]; check "missing book fails" $?

# A write that fails half-way (file size limit) leaves the earlier file whole.
"$gen" 3000 "$tmp/big.zdl" 5
( trap '' XFSZ; ulimit -f 64; "$zdl" export csv "$tmp/big.zdl" "$tmp/old" --fields 1,2,5,23 2> "$tmp/err" ); rc=$?
[ $rc -ne 0 ] && [ "$(cat "$tmp/old")" = keep ]; check "a failed write leaves the earlier file byte-identical" $?
[ -s "$tmp/err" ]; check "a failed write says why" $?
[ -z "$(find "$tmp" -newer "$tmp/big.zdl" -type f ! -name err ! -name old)" ]; check "a failed write leaves no stray file" $?

echo "zdl export: $passed passed, $failed failed"
[ "$failed" = 0 ]
