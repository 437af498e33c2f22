#!/usr/bin/env bash
# Configures and builds Brisko into build/ (RelWithDebInfo, assertions on).
# Shared by run.sh and test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISKO_BUILD:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISKO_ASSERTIONS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
