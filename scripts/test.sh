#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Prints where the time went at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${RAVELIN_TEST_BUILD:-build/test}
JOBS=${JOBS:-$(nproc)}

agora() { date +%s.%N; }
t0=$(agora)
bash scripts/install-deps.sh
t1=$(agora)
# -O1 with line tables only, and the test code itself at -O0: the sanitizers still see every
# fault, and the build takes about half the time of -O2 -g.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DRAVELIN_TEST_CODE_FLAGS=-O0 \
  -DRAVELIN_SANITIZE=ON -DRAVELIN_BENCH=OFF >/dev/null
t2=$(agora)
cmake --build "$BUILD" -j "$JOBS"
t3=$(agora)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp"
set +e
# Every test has its own timeout; --timeout is the ceiling for one that might be added without.
ctest --test-dir "$BUILD" --output-on-failure --timeout 600 -j "$JOBS" | tee "$BUILD/ctest.log"
status=${PIPESTATUS[0]}
set -e
t4=$(agora)

segundos() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }
echo
echo "Tempo (s): instalar $(segundos "$t0" "$t1"), configurar $(segundos "$t1" "$t2"), compilar $(segundos "$t2" "$t3"), testar $(segundos "$t3" "$t4"), total $(segundos "$t0" "$t4")"
echo "Dez testes mais lentos:"
grep -E 'Test +#[0-9]+: ' "$BUILD/ctest.log" \
  | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' \
  | sort -rn | awk 'NR <= 10 { printf "  %8.2f s  %s\n", $1, $2 }' || true
exit "$status"
