#!/usr/bin/env bash
# Run on an X display of its own (tests/ui_captura/tela_propria.sh), with or without a window
# manager. Starts the program twice over the same fresh folders: the first start has no saved
# geometry, the second restores the one the first saved when it was closed (Ctrl+Q). The second
# opens a project file with a plan, whose box of reservations comes first (its machine is not
# stored here), then the sketch dialog (Ctrl+D), the bar window (Ctrl+L), the print preview
# (Ctrl+P) and the cutting simulation (F6) in turn. Each time, every window on the screen, frame included as xwininfo gives it,
# must lie inside the screen. Once a dialog has closed, the next shortcut is pressed without
# giving the main window the focus: the program gives it back itself, with or without a window
# manager.
set -euo pipefail
programa="$1"
source "$(dirname "${BASH_SOURCE[0]}")/pastas_novas.sh"
source "$(dirname "${BASH_SOURCE[0]}")/esperar_linha.sh"
log="$raiz/dados/Ravelin/ravelin.log"
janela_aberta="INFO    ravelin                Janela aberta: "
principal=" — Ravelin 0\.3\.0$"
read -r largura altura < <(xwininfo -root | awk '/^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print w, h}')

# Whether a window of the screen is the program's: its own, or a window manager's frame
# around it.
do_programa() {
  xprop -id "$1" WM_CLASS 2>/dev/null | grep -q '= "ravelin"' ||
    xwininfo -id "$1" -tree 2>/dev/null | grep -q '("ravelin" '
}

# One line per window of the program shown on the screen: id, left, top, width and height,
# border included. Under a window manager these are its frames, title bar and all.
janelas() {
  local id info
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    info="$(xwininfo -id "$id" 2>/dev/null)" || continue
    grep -q "Map State: IsViewable" <<<"$info" || continue
    do_programa "$id" || continue
    awk -v id="$id" '/Absolute upper-left X:/{x=$NF} /Absolute upper-left Y:/{y=$NF} /Border width:/{b=$NF}
                     /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print id, x, y, w + 2*b, h + 2*b}' <<<"$info"
  done
}

# Waits until the screen shows VEZES windows, each inside it; fails naming them otherwise.
esperar_dentro() {
  local pid="$1" vezes="$2" o_que="$3" fim=$((SECONDS + limite_s)) lista
  while :; do
    lista="$(janelas)"
    if [[ "$(grep -c . <<<"$lista" || true)" -eq "$vezes" ]] &&
       awk -v W="$largura" -v H="$altura" '$2 < 0 || $3 < 0 || $2 + $4 > W || $3 + $5 > H {fora=1} END{exit fora}' \
         <<<"$lista"; then
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "o programa terminou antes de: $o_que"; cat "$raiz/saida"; exit 1
    fi
    if ((SECONDS >= fim)); then
      echo "$o_que: em $limite_s s a tela de ${largura} x ${altura} não mostrou $vezes janela(s) dentro dela (id, x, y, largura, altura):"
      echo "$lista"
      kill "$pid" 2>/dev/null || true
      exit 1
    fi
    sleep 0.1
  done
}

# A key pressed in the program's window of that title, given the focus first: without a window
# manager nothing else gives it.
tecla() {
  local titulo="$1" atalho="$2" id
  id="$(xdotool search --onlyvisible --name "$titulo" | tail -n 1)"
  [[ -n "$id" ]] || { echo "nenhuma janela '$titulo' na tela"; janelas; exit 1; }
  timeout 30 xdotool windowfocus --sync "$id" || { echo "a janela '$titulo' não tomou o foco"; exit 1; }
  xdotool key --clearmodifiers "$atalho"
}

# A key pressed where the keyboard is now.
tecla_onde_esta() { xdotool key --clearmodifiers "$1"; }

# A plan to print: the file of an earlier version, copied so that nothing touches the source.
cp "$(dirname "${BASH_SOURCE[0]}")/../services/data/versao_anterior/oficina_antiga.ravelin" "$raiz/plano.ravelin"
ressalvas="^Projeto aberto com ressalvas$"

for vez in 1 2; do
  arquivo=()
  if ((vez == 2)); then arquivo=("$raiz/plano.ravelin"); fi
  QT_QPA_PLATFORM=xcb "$programa" "${arquivo[@]}" > "$raiz/saida" 2>&1 &
  pid=$!
  esperar_linha "$pid" "$log" "$vez" -F "$janela_aberta" "$raiz/saida"
  if ((vez == 2)); then
    esperar_dentro "$pid" 2 "janela principal com a caixa de ressalvas, início $vez"
    tecla "$ressalvas" Return
  fi
  esperar_dentro "$pid" 1 "janela principal, início $vez"
  fechou_dialogo=0
  if ((vez == 2)); then
    for dialogo in "ctrl+d=^Desenhar peça$" "ctrl+l=^Corte linear — barras, tubos e perfis$" \
                   "ctrl+p=^Visualizar impressão — Oficina antiga$" "F6=^Simulação de corte — chapa 1$"; do
      atalho="${dialogo%%=*}" titulo="${dialogo#*=}"
      if ((fechou_dialogo)); then tecla_onde_esta "$atalho"; else tecla "$principal" "$atalho"; fi
      esperar_dentro "$pid" 2 "$titulo, aberta por $atalho"
      tecla "$titulo" Escape
      esperar_dentro "$pid" 1 "janela principal depois de $titulo"
      fechou_dialogo=1
    done
  fi
  # Closed as a person closes it, so that it saves its geometry.
  if ((fechou_dialogo)); then tecla_onde_esta ctrl+q; else tecla "$principal" ctrl+q; fi
  fim=$((SECONDS + limite_s))
  while kill -0 "$pid" 2>/dev/null; do
    if ((SECONDS >= fim)); then
      echo "o programa não fechou com Ctrl+Q em $limite_s s"; cat "$raiz/saida"; kill "$pid"; exit 1
    fi
    sleep 0.1
  done
  wait "$pid" || { echo "o programa fechou com erro no início $vez:"; cat "$raiz/saida"; exit 1; }
done
grep -q "janela" "$raiz/config/Tessaly/Ravelin.conf" || { echo "a geometria não foi guardada"; exit 1; }
echo "ok"
