#!/usr/bin/env bash
# Starts the program with a file where its data folder should be: it does not abort, its
# start line and the folder's error reach standard error (there is no log file to hold
# them), nothing is made on disk, and it waits on its one message box until stopped.
set -euo pipefail
programa="$1"
source "$(dirname "${BASH_SOURCE[0]}")/pastas_novas.sh"
printf 'x' > "$raiz/dados/Ravelin"
problema="Não foi possível usar a pasta de dados '$raiz/dados/Ravelin': há um arquivo no lugar dela ou de uma pasta acima dela."
inicio="INFO    ravelin                Ravelin 0.3.0 iniciando — sem arquivo de log: $problema"
erro="ERROR   ravelin                O Ravelin não pôde iniciar: $problema"

"$programa" > "$raiz/saida" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  grep -qF "$erro" "$raiz/saida" && break
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && status=0 || status=$?
    echo "o programa terminou (status $status) sem a linha do erro:"; cat "$raiz/saida"; exit 1
  fi
  sleep 0.1
done
grep -qF "$erro" "$raiz/saida" || { echo "sem a linha do erro na saída de erro:"; cat "$raiz/saida"; exit 1; }
grep -qF "$inicio" "$raiz/saida" || { echo "sem a linha de início na saída de erro:"; cat "$raiz/saida"; exit 1; }
# The box waits for its answer.
sleep 0.5
if ! kill -0 "$pid" 2>/dev/null; then
  echo "o programa não esperou a caixa:"; cat "$raiz/saida"; exit 1
fi
kill "$pid"
wait "$pid" || true
[[ "$(cat "$raiz/dados/Ravelin")" == x && "$(ls -A "$raiz/dados")" == Ravelin ]] ||
  { echo "o disco mudou:"; ls -laR "$raiz/dados"; exit 1; }
echo "ok"
