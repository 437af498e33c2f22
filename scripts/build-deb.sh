#!/usr/bin/env bash
# Builds the Debian package brisko_<version>_<arch>.deb into build-deb/, a
# release build of its own. Install it with `apt-get install ./build-deb/brisko_*.deb`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${BRISKO_DEB_BUILD:-$root/build-deb}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISKO_BENCHMARKS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target brisko brisko-archive
cd "$build"
cpack -G DEB
ls "$build"/brisko_*.deb
