#!/usr/bin/env bash
# zdl search: the contacts the search box lists for some words, whatever
# their case and accents, every word in some field, in the list's order.
set -u
zdl=$1 gen=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # name, condition result
  if [ "$2" = 0 ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1"; fi
}
"$gen" 0 "$tmp/empty.zdl"
# First name; surname; city (field 6); e-mail (field 17).
printf '\xc3\x89lo\xc3\xafse;Martin;Lyon;eloise@example.org\r\nHans;M\xc3\xbcller;Berlin;hans@example.de\r\nZo\xc3\xa9;Muller;Lyon;\r\nAnn;Lee;Paris;ann@lee.example\r\n' > "$tmp/people.csv"
"$zdl" import csv "$tmp/empty.zdl" "$tmp/people.csv" "$tmp/b.zdl" --columns 1,2,6,17 > /dev/null 2>&1
search() { "$zdl" search "$tmp/b.zdl" "$@"; }
[ "$(search elo)" = "$(printf '0\tÉloïse Martin')" ]; check "accents and case ignored" $?
[ "$(search MULLER)" = "$(printf '1\tHans Müller\n2\tZoé Muller')" ]; check "ü found as u, in list order" $?
[ "$(search muller lyon)" = "$(printf '2\tZoé Muller')" ]; check "every word, in any field" $?
[ "$(search example.de)" = "$(printf '1\tHans Müller')" ]; check "any field: the e-mail" $?
out=$(search nobody); rc=$?
[ $rc -eq 0 ] && [ -z "$out" ]; check "nothing found prints nothing" $?
"$zdl" search "$tmp/b.zdl" > /dev/null 2>&1; [ $? -eq 2 ]; check "no word is a usage error" $?
printf 'pass\n' | "$zdl" encrypt "$tmp/b.zdl" "$tmp/enc.zdl"
"$zdl" search "$tmp/enc.zdl" ann > /dev/null 2> "$tmp/err"; rc=$?
[ $rc -eq 1 ] && grep -q encrypted "$tmp/err"; check "an encrypted book cannot be searched" $?
echo "zdl search: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
