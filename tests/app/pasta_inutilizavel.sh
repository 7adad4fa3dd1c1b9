#!/usr/bin/env bash
# Starts the program with a file where its data folder should be: it does not abort, its
# start line, the folder's error and the line of the box it shows reach standard error (there
# is no log file to hold them), nothing is made on disk, and it waits on its one message box
# until stopped.
set -euo pipefail
programa="$1"
source "$(dirname "${BASH_SOURCE[0]}")/pastas_novas.sh"
source "$(dirname "${BASH_SOURCE[0]}")/esperar_linha.sh"
printf 'x' > "$raiz/dados/Ravelin"
problema="Não foi possível usar a pasta de dados '$raiz/dados/Ravelin': há um arquivo no lugar dela ou de uma pasta acima dela."
inicio="INFO    ravelin                Ravelin 0.3.0 iniciando — sem arquivo de log: $problema"
erro="ERROR   ravelin                O Ravelin não pôde iniciar: $problema"
caixa="INFO    ravelin                Janela aberta: O Ravelin não pôde abrir os seus dados"

"$programa" > "$raiz/saida" 2>&1 &
pid=$!
# Logged from the box's own event loop: the program waits on it.
esperar_linha "$pid" "$raiz/saida" 1 -F "$caixa" "$raiz/saida"
grep -qF "$erro" "$raiz/saida" || { echo "sem a linha do erro na saída de erro:"; cat "$raiz/saida"; exit 1; }
grep -qF "$inicio" "$raiz/saida" || { echo "sem a linha de início na saída de erro:"; cat "$raiz/saida"; exit 1; }
kill "$pid" 2>/dev/null || { echo "o programa não esperou a caixa:"; cat "$raiz/saida"; exit 1; }
wait "$pid" || true
[[ "$(cat "$raiz/dados/Ravelin")" == x && "$(ls -A "$raiz/dados")" == Ravelin ]] ||
  { echo "o disco mudou:"; ls -laR "$raiz/dados"; exit 1; }
echo "ok"
