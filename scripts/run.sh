#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brisko with its data folder
# (where "Brisko.vtl" lives) as working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
data=${BRISKO_DATA:-$HOME/Brisko}
mkdir -p "$data"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display; start it under a virtual one instead: xvfb-run -a $0" >&2
  exit 1
fi
cd "$data"
exec "${BRISKO_BUILD:-$root/build}/brisko" "$@"
