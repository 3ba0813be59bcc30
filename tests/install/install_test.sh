#!/usr/bin/env bash
# The installed layout: cmake --install into a temporary prefix, then the
# installed zdl and program run from it with their own XDG folders; the
# desktop files validate; nothing under the prefix changes.
set -u
build=$1
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # name, condition result
  if [ "$2" = 0 ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1"; fi
}
p=$tmp/prefix id=org.zandolin.Zandolin
cmake --install "$build" --prefix "$p" > /dev/null; check "cmake --install succeeds" $?
for f in bin/zandolin bin/zdl share/zandolin/languages/English.lang share/zandolin/languages/French.lang \
         share/zandolin/help share/zandolin/Template share/zandolin/Files/Sample.zdl \
         share/applications/$id.desktop share/mime/packages/$id.xml share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man1/zdl.1.gz share/man/man1/zandolin.1.gz share/doc/zandolin/copyright; do
  [ -e "$p/$f" ]; check "installs $f" $?
done
for n in 16 22 24 32 48 64 128 256; do
  png=$p/share/icons/hicolor/${n}x${n}/apps/$id.png
  # A PNG header, then the IHDR chunk's width and height.
  [ "$(od -An -tx1 -j16 -N8 "$png" 2>/dev/null | tr -d ' \n')" = "$(printf '%08x%08x' $n $n)" ] \
      && [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
  check "installs the ${n}x${n} PNG icon" $?
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$p/share/applications/$id.desktop"; check "the desktop entry validates" $?
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" > /dev/null; check "the AppStream file validates" $?
fi
if command -v xmllint > /dev/null; then
  xmllint --noout "$p/share/mime/packages/$id.xml"; check "the file type is well-formed XML" $?
fi

if command -v man > /dev/null; then
  for page in zdl zandolin; do
    [ -z "$(MANWIDTH=80 man -l --warnings "$p/share/man/man1/$page.1.gz" 2>&1 > /dev/null)" ]; check "man page $page renders without warnings" $?
  done
fi
"$p/bin/zdl" --version | grep -qx 'zdl [0-9.]*'; check "zdl --version" $?
QT_QPA_PLATFORM=offscreen "$p/bin/zandolin" --version | grep -q 'Zandolin [0-9.]*'; check "zandolin --version" $?
QT_QPA_PLATFORM=offscreen "$p/bin/zandolin" --help | grep -q 'book'; check "zandolin --help" $?

( cd "$p" && find . -type f -exec md5sum {} + | sort ) > "$tmp/before"
"$p/bin/zdl" info "$p/share/zandolin/Files/Sample.zdl" | grep -q '^records: '; check "the installed zdl reads the installed sample" $?
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" HOME="$tmp/home" \
    QT_QPA_PLATFORM=offscreen timeout 5 "$p/bin/zandolin" > "$tmp/out" 2>&1; rc=$?
[ $rc -eq 124 ]; check "the installed program starts and keeps running" $?
[ -f "$tmp/data/zandolin/Template/Phone list.frf" ] && [ -d "$tmp/data/zandolin/Files" ] && [ -d "$tmp/config/zandolin" ]
check "the user's folders are made and the templates copied on first use" $?
echo changed > "$tmp/data/zandolin/Template/Phone list.frf"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" HOME="$tmp/home" \
    QT_QPA_PLATFORM=offscreen timeout 3 "$p/bin/zandolin" > /dev/null 2>&1
[ "$(cat "$tmp/data/zandolin/Template/Phone list.frf")" = changed ]; check "a template the user changed is never overwritten" $?
( cd "$p" && find . -type f -exec md5sum {} + | sort ) > "$tmp/after"
cmp -s "$tmp/before" "$tmp/after"; check "nothing under the prefix changed" $?
mkdir -p "$tmp/nowhere"; cp "$p/bin/zandolin" "$tmp/nowhere/"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 3 "$tmp/nowhere/zandolin" > /dev/null 2> "$tmp/err"
grep -q "found neither in $tmp/nowhere/languages nor in" "$tmp/err"; check "a program without its data says where it looked" $?

echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
