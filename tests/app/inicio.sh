#!/usr/bin/env bash
# Starts the program twice with fresh settings and data folders: each start writes its start
# line to standard error and appends it to ravelin.log; the program stays up until stopped.
set -euo pipefail
programa="$1"
source "$(dirname "${BASH_SOURCE[0]}")/pastas_novas.sh"
log="$raiz/dados/Ravelin/ravelin.log"
linha="^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{3} INFO    ravelin                Ravelin 0\.3\.0 iniciando — log em $log\$"

for vez in 1 2; do
  # Arguments that name no project file are ignored without a word.
  "$programa" "$raiz/falta.ravelin" "$raiz/dados" > "$raiz/saida$vez" 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    [[ -f "$log" && "$(grep -cE "$linha" "$log" || true)" -ge "$vez" ]] && break
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "o programa terminou sozinho na execução $vez:"; cat "$raiz/saida$vez"; exit 1
    fi
    sleep 0.1
  done
  # Still up a moment after the window was built.
  sleep 1
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "o programa caiu na execução $vez:"; cat "$raiz/saida$vez"; exit 1
  fi
  kill "$pid"
  wait "$pid" || true
  grep -qE "$linha" "$raiz/saida$vez" || { echo "sem a linha de início na saída de erro $vez:"; cat "$raiz/saida$vez"; exit 1; }
done

[[ "$(grep -cE "$linha" "$log")" -eq 2 ]] || { echo "o log não guardou as duas execuções:"; cat "$log"; exit 1; }
echo "ok"
