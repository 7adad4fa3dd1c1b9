#!/usr/bin/env bash
# Starts the program twice with fresh settings and data folders: each start writes its start
# line and, once its window is shown, the window's line to standard error and appends them to
# ravelin.log; the program stays up until stopped.
set -euo pipefail
programa="$1"
source "$(dirname "${BASH_SOURCE[0]}")/pastas_novas.sh"
source "$(dirname "${BASH_SOURCE[0]}")/esperar_linha.sh"
log="$raiz/dados/Ravelin/ravelin.log"
hora="^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{3} INFO    ravelin                "
linha="${hora}Ravelin 0\.3\.0 iniciando — log em $log\$"
janela="${hora}Janela aberta: Novo projeto — Ravelin 0\.3\.0\$"

for vez in 1 2; do
  # Arguments that name no project file are ignored without a word.
  "$programa" "$raiz/falta.ravelin" "$raiz/dados" > "$raiz/saida$vez" 2>&1 &
  pid=$!
  # Logged from the event loop with the window shown.
  esperar_linha "$pid" "$log" "$vez" -E "$janela" "$raiz/saida$vez"
  kill "$pid" 2>/dev/null || { echo "o programa caiu depois de abrir a janela na execução $vez:"; cat "$raiz/saida$vez"; exit 1; }
  wait "$pid" || true
  grep -qE "$linha" "$raiz/saida$vez" || { echo "sem a linha de início na saída de erro $vez:"; cat "$raiz/saida$vez"; exit 1; }
done

for l in "$linha" "$janela"; do
  [[ "$(grep -cE "$l" "$log")" -eq 2 ]] || { echo "o log não guardou as duas execuções:"; cat "$log"; exit 1; }
done
echo "ok"
