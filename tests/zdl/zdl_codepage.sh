#!/usr/bin/env bash
# zdl convert and the code page of a book: Windows-1252 books made on
# Windows keep their bytes, UTF-8 books keep every script, and a conversion
# that would lose a character says which contact and field.
set -u
zdl=$1 gen=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # name, condition result
  if [ "$2" = 0 ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1"; fi
}
texts() { "$zdl" dump "$1" | python3 -c 'import json,sys; print(json.dumps([json.loads(l)["fields"] for l in sys.stdin], ensure_ascii=False))'; }

"$gen" 40 "$tmp/old.zdl" 7 # accented names in Windows-1252
"$gen" 0 "$tmp/empty.zdl"
"$zdl" info "$tmp/old.zdl" | grep -qx 'code page: Windows-1252'; check "a Windows-1252 book is told" $?

"$zdl" convert "$tmp/old.zdl" "$tmp/new.zdl" --to utf-8; check "convert to UTF-8 succeeds" $?
"$zdl" info "$tmp/new.zdl" | grep -qx 'code page: UTF-8'; check "the converted book reads as UTF-8" $?
[ "$(texts "$tmp/old.zdl")" = "$(texts "$tmp/new.zdl")" ]; check "every text is the same text" $?
"$zdl" convert "$tmp/new.zdl" "$tmp/back.zdl" --to windows-1252; check "convert back succeeds" $?
cmp -s "$tmp/old.zdl" "$tmp/back.zdl"; check "and gives the very bytes again" $?

# Names in five scripts, imported into a new (UTF-8) book.
printf '\xc5\x81ukasz;W\xc3\xb3jcik;\r\n\xce\x9d\xce\xaf\xce\xba\xce\xbf\xcf\x82;\xce\xa0;\r\n\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0;\xd0\x98\xd0\xb2;\r\n\xe7\x8e\x8b;\xe5\xb0\x8f;\r\n\xc3\x87elik;\xc3\x98ster;\r\n' > "$tmp/names.csv"
"$zdl" import csv "$tmp/empty.zdl" "$tmp/names.csv" "$tmp/scripts.zdl" --columns 1,2 > /dev/null 2> "$tmp/err"
[ ! -s "$tmp/err" ] && "$zdl" dump "$tmp/scripts.zdl" | grep -q '"Łukasz","Wójcik"' && "$zdl" dump "$tmp/scripts.zdl" | grep -q '"王","小"'
check "five scripts kept in a UTF-8 book" $?
"$zdl" convert "$tmp/scripts.zdl" "$tmp/no.zdl" --to windows-1252 2> "$tmp/err"; rc=$?
[ $rc -eq 1 ] && [ ! -e "$tmp/no.zdl" ] && grep -q 'contact 1 (Łukasz Wójcik), field "First name"' "$tmp/err"
check "a character Windows-1252 cannot hold refuses the conversion, naming contact and field" $?
"$zdl" convert "$tmp/scripts.zdl" "$tmp/lossy.zdl" --to windows-1252 --replace 2> "$tmp/err"; check "--replace converts all the same" $?
grep -q 'warning: 15 characters' "$tmp/err" && "$zdl" dump "$tmp/lossy.zdl" | grep -q '"?ukasz","W\\u00f3jcik"\|"?ukasz","Wójcik"'
check "what did not fit is a counted \"?\"" $?
"$zdl" export sql "$tmp/scripts.zdl" "$tmp/s.sql" --fields 1,2 --encoding utf-8 && "$zdl" export csv "$tmp/scripts.zdl" "$tmp/s.csv" --fields 1,2 2> "$tmp/err"
grep -q 'warning: 15 characters Windows-1252 cannot hold were written as "?"' "$tmp/err"; check "a Windows-1252 CSV of a UTF-8 book counts its \"?\"" $?
grep -q "'Łukasz'" "$tmp/s.sql"; check "a UTF-8 SQL file of a UTF-8 book keeps every name" $?
printf '$$ITEM_BEGIN\n$$ITEM_NAME\n$$ITEM_END\n' > "$tmp/t.html"
"$zdl" export html "$tmp/scripts.zdl" "$tmp/t.html" "$tmp/o.html" && grep -q '&#321;ukasz' "$tmp/o.html" && grep -q '&#29579;' "$tmp/o.html"
check "HTML writes what its code page cannot hold as references" $?

for bad in '' '--to latin9' '--to' '--replace'; do
  eval "\"$zdl\" convert \"$tmp/old.zdl\" \"$tmp/no2.zdl\" $bad" 2> /dev/null; rc=$?
  [ $rc -eq 2 ] && [ ! -e "$tmp/no2.zdl" ]; check "convert $bad is a usage error" $?
done
printf 'pass\n' | "$zdl" encrypt "$tmp/old.zdl" "$tmp/enc.zdl"
"$zdl" convert "$tmp/enc.zdl" "$tmp/no3.zdl" --to utf-8 2> "$tmp/err"; rc=$?
[ $rc -eq 1 ] && [ ! -e "$tmp/no3.zdl" ] && grep -q decrypt "$tmp/err"; check "an encrypted book is not converted" $?

echo "zdl code page: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
