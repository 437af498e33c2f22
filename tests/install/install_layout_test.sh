#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under /usr and checks the
# installed files: the programs, the launcher (which starts the program in
# the data folder it creates), the menu entry (accepted by
# desktop-file-validate) and the icon in every size.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

failures=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
usr="$stage/usr"
check "brisko is an executable in bin/" test -x "$usr/bin/brisko"
check "brisko-archive is an executable in bin/" test -x "$usr/bin/brisko-archive"
check "the launcher is an executable in bin/" test -x "$usr/bin/brisko-start"
check "the menu entry is in share/applications" test -f "$usr/share/applications/brisko.desktop"
check "desktop-file-validate accepts the menu entry" desktop-file-validate "$usr/share/applications/brisko.desktop"
check "the menu entry starts the launcher" grep -qx 'Exec=brisko-start' "$usr/share/applications/brisko.desktop"
check "the menu entry names the icon" grep -qx 'Icon=brisko' "$usr/share/applications/brisko.desktop"
check "the menu entry is in Office" grep -q '^Categories=Office;' "$usr/share/applications/brisko.desktop"
check "the scalable icon" test -s "$usr/share/icons/hicolor/scalable/apps/brisko.svg"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in 16 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/brisko.png"
  check "the ${size}x${size} icon is a PNG of that size" test "$(png_size "$icon")" = "${size}x${size}"
done
# The launcher creates the data folder and starts the program inside it;
# /bin/pwd stands in for the program so the test needs no display.
data="$stage/home/Brisko"
started_in=$(HOME="$stage/home" BRISKO_BINARY=/bin/pwd "$usr/bin/brisko-start")
check "the launcher starts the program in ~/Brisko, created" test "$started_in" = "$data"
started_in=$(BRISKO_DATA="$stage/other data" BRISKO_BINARY=/bin/pwd "$usr/bin/brisko-start")
check "BRISKO_DATA chooses another data folder" test "$started_in" = "$stage/other data"
check "the installed brisko-archive runs" bash -c "'$usr/bin/brisko-archive' 2>&1 | grep -qi usage"

[ "$failures" -eq 0 ]
