#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brisko with its data folder
# (where "Brisko.vtl" lives) as working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display; start it under a virtual one instead: xvfb-run -a $0" >&2
  exit 1
fi
# The launcher decides the data folder, as it does for the installed program.
BRISKO_BINARY="${BRISKO_BUILD:-$root/build}/brisko" exec "$root/packaging/brisko-start" "$@"
