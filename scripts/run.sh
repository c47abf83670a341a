#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts its entry program on the
# default data folder ("Data" beside the programs in build/bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
entry=Menu
[ -x "$build/bin/$entry" ] || entry=Morvane
exec "$build/bin/$entry" "$@"
