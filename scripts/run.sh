#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts it on its menu, the
# launcher Menu, with the default data folder ("Data" beside the programs in
# build/bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/bin/Menu" "$@"
