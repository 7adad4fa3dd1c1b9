#!/usr/bin/env bash
# The instance runners refuse malformed instances with exit 2 and their own message, never
# by aborting, by a sanitizer report or by inventing values; what they change of an instance
# they read, they say.
#   entradas_malformadas.sh NEST_INSTANCE
set -u
nest="$1"
pasta="$(mktemp -d)"
trap 'rm -rf "$pasta"' EXIT
falhas=0

# conferir NAME JSON EXIT_CODE EXPECTED_LINE: the run ends with the code and says the line.
conferir() {
  printf '%s' "$2" > "$pasta/$1.json"
  "$nest" "$pasta/$1.json" --seconds 1 > "$pasta/saida" 2> "$pasta/erro" < /dev/null
  local rc=$?
  if [ "$rc" -ne "$3" ] || ! grep -qF "$4" "$pasta/erro"; then
    echo "FALHOU $1: saída $rc"
    cat "$pasta/erro"
    falhas=$((falhas + 1))
  else
    echo "ok $1"
  fi
}

# recusa NAME JSON EXPECTED_TEXT
recusa() { conferir "$1" "$2" 2 "nest_instance: $3"; }

item='{"Length": 5, "Height": 5, "Demand": 1}'
chapa='{"Length": 10, "Height": 10, "Stock": 1}'
recusa chapa_nao_objeto "{\"Objects\": [5], \"Items\": [$item]}" "chapa não é um objeto JSON"
recusa item_nao_objeto "{\"Objects\": [$chapa], \"Items\": [5]}" "item 0 não é um objeto JSON"
recusa sem_stock "{\"Objects\": [{\"Length\": 10, \"Height\": 10}], \"Items\": [$item]}" "campo Stock ausente"
recusa sem_demand "{\"Objects\": [$chapa], \"Items\": [{\"Length\": 5, \"Height\": 5}]}" \
  "campo Demand ausente ou inválido"
recusa area_transborda \
  "{\"Objects\": [{\"Length\": 1e300, \"Height\": 1e300, \"Stock\": 1}], \"Items\": [{\"Length\": 1e300, \"Height\": 1e300, \"Demand\": 1}]}" \
  "Coordenada fora do intervalo suportado"
recusa faixa_item_nao_objeto '{"strip_height": 10, "items": [5]}' "item 0 não é um objeto JSON"
recusa faixa_sem_data '{"strip_height": 10, "items": [{"demand": 1, "shape": {}}]}' "item 0 sem shape.data"
recusa faixa_sem_demand '{"strip_height": 10, "items": [{"shape": {"data": [[0, 0], [1, 0], [0, 1]]}}]}' \
  "campo demand ausente ou inválido"

# avisa NAME JSON EXPECTED_TEXT: the instance runs, and its warnings say what was changed.
avisa() { conferir "$1" "$2" 0 "aviso: $3"; }

# Three bow ties of 20 000 mm² each: the repair keeps a 10 000 mm² triangle of each, and says so.
gravata='{"demand": 1, "shape": {"data": [[0, 0], [200, 200], [200, 0], [0, 200]]}}'
avisa faixa_de_gravatas "{\"strip_height\": 1000, \"items\": [$gravata, $gravata, $gravata]}" \
  "O contorno da peça 'item2' se cruza: o Ravelin manteve só o seu maior pedaço (10000 mm²) e perdeu 10000 mm² do desenho."

echo "$falhas falha(s)"
[ "$falhas" -eq 0 ]
