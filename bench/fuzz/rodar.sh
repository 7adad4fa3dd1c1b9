#!/usr/bin/env bash
# Builds the project file's fuzz target with clang and runs it on the corpus beside this script.
# Usage: rodar.sh [seconds, default 60] [extra libFuzzer flags...]
set -euo pipefail
aqui="$(cd "$(dirname "$0")" && pwd)"
raiz="$(cd "$aqui/../.." && pwd)"
build="$raiz/build-fuzz"
segundos="${1:-60}"
shift $(( $# < 1 ? $# : 1 ))

# -Wno-unknown-warning-option: the shared warning list names options only gcc knows.
flags="-g -O1 -Wno-unknown-warning-option -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DRAVELIN_FUZZ=ON -DRAVELIN_BENCH=ON >/dev/null
cmake --build "$build" -j3 --target projeto_fuzz

# New inputs go to a scratch folder; the corpus in the tree is only read.
novos="$build/corpus_novo_projeto"
mkdir -p "$novos"
exec "$build/bench/fuzz/projeto_fuzz" "$novos" "$aqui/corpus" \
  -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "$@"
