#!/usr/bin/env bash
# Installs what is missing, builds Ravelin and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVELIN_TESTS=OFF -DRAVELIN_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target ravelin
exec build/release/src/app/ravelin "$@"
