# Sourced by the start-up tests. esperar_linha PID ARQUIVO VEZES MODO LINHA SAIDA waits until
# ARQUIVO holds LINHA (a grep pattern of MODO, -E or -F) at least VEZES times. It fails, saying
# what it awaited and showing SAIDA, when the program ends first or after $limite_s seconds
# (then it is stopped). A start on a loaded machine takes its time: a minute.
limite_s=60

esperar_linha() {
  local pid="$1" arquivo="$2" vezes="$3" modo="$4" linha="$5" saida="$6"
  local fim=$((SECONDS + limite_s)) status
  while :; do
    [[ -f "$arquivo" && "$(grep -c "$modo" -e "$linha" -- "$arquivo" || true)" -ge "$vezes" ]] && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && status=0 || status=$?
      echo "o programa terminou (status $status) antes da linha esperada: $linha"; cat "$saida"; exit 1
    fi
    if ((SECONDS >= fim)); then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      echo "a linha esperada não veio em $limite_s s: $linha"; cat "$saida"; exit 1
    fi
    sleep 0.1
  done
}
