#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. The server takes the first free display
# itself (-displayfd), so captures started side by side, here or in another build folder,
# never share one: picking the number beforehand, from the lock files, races.
set -euo pipefail
pasta="$(mktemp -d)"
servidor=""
encerrar() {
  if [[ -n "$servidor" ]]; then
    kill "$servidor" 2>/dev/null || true
    wait "$servidor" 2>/dev/null || true
  fi
  rm -rf "$pasta"
}
trap encerrar EXIT

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$pasta/tela" 2>"$pasta/erros" &
servidor=$!
limite=$((SECONDS + 30))
until [[ -s "$pasta/tela" ]]; do
  if ! kill -0 "$servidor" 2>/dev/null; then
    echo "o servidor X virtual não iniciou:"; cat "$pasta/erros"; exit 1
  fi
  if ((SECONDS >= limite)); then
    echo "o servidor X virtual não ficou pronto em 30 s:"; cat "$pasta/erros"; exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$pasta/tela")" "$@"
