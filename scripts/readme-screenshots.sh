#!/usr/bin/env bash
# Makes the README's two pictures under a virtual X display with openbox as
# window manager: the main window over a folder of sample customers, and the
# customer editor showing a customer with a card. Writes
# docs/main-window.png and docs/customer-editor.png (scaled to 1000 pixels
# wide). Needs a build (scripts/build.sh) and xvfb, openbox, imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISKO_BUILD:-$root/build}
for tool in xvfb-run openbox import; do
  command -v "$tool" >/dev/null || { echo "readme-screenshots: needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sample" "$root/docs"
BRISKO_SAMPLE_FOLDER="$work/sample" QT_QPA_PLATFORM=offscreen \
  "$build/tests/app/test_app" --gtest_filter='SampleCustomers.*' >/dev/null

cat >"$work/shoot.sh" <<SHOOT
set -eu
openbox >/dev/null 2>&1 &
sleep 1
cd "$work/sample"
QT_QPA_PLATFORM=xcb "$build/brisko" >/dev/null 2>&1 &
program=\$!
sleep 4
import -window root "$work/main.png"
kill \$program
BRISKO_SCREENSHOT="$work/editor.png" QT_QPA_PLATFORM=xcb \
  "$build/tests/customers/test_customers" --gtest_filter='Screenshot.*' >/dev/null
SHOOT
xvfb-run -a -s "-screen 0 1600x1000x24" bash "$work/shoot.sh"
convert "$work/main.png" -resize 1000x "$root/docs/main-window.png"
convert "$work/editor.png" -resize 800x\> "$root/docs/customer-editor.png"
echo "wrote docs/main-window.png and docs/customer-editor.png"
