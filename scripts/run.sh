#!/usr/bin/env bash
# Installs what is missing, builds the programs (Release, without the tests)
# and starts the suite on its menu, the launcher Menu, with the default data
# folder ("Data" beside the programs in build/bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build"
echo "Building the programs in $build (Release, without the tests)."
echo "The first build takes a few minutes; later starts rebuild only what changed."
generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DSUITE_TESTS=OFF -DSUITE_BENCHMARKS=OFF -DSUITE_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "Starting Menu."
exec "$build/bin/Menu" "$@"
