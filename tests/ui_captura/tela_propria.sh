#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. The server takes the first free display
# itself (-displayfd), so captures started side by side, here or in another build folder,
# never share one: picking the number beforehand, from the lock files, races.
# RAVELIN_TELA gives the screen (1920x1200x24 unless set); RAVELIN_GERENCIADOR=openbox puts
# that window manager on it first, so windows get a title bar and borders.
set -euo pipefail
pasta="$(mktemp -d)"
servidor=""
gerenciador=""
encerrar() {
  for p in "$gerenciador" "$servidor"; do
    if [[ -n "$p" ]]; then
      kill "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    fi
  done
  rm -rf "$pasta"
}
trap encerrar EXIT

# esperar PID NOME SEGUNDOS ERROS COMANDO...: until COMANDO succeeds; fails, showing the file
# ERROS, when the process PID ends first or after SEGUNDOS.
esperar() {
  local pid="$1" nome="$2" segundos="$3" erros="$4"
  shift 4
  local limite=$((SECONDS + segundos))
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$nome não iniciou:"; cat "$erros"; exit 1
    fi
    if ((SECONDS >= limite)); then
      echo "$nome não ficou pronto em $segundos s:"; cat "$erros"; exit 1
    fi
    sleep 0.05
  done
}

Xvfb -displayfd 3 -screen 0 "${RAVELIN_TELA:-1920x1200x24}" -nolisten tcp 3>"$pasta/tela" 2>"$pasta/erros" &
servidor=$!
esperar "$servidor" "o servidor X virtual" 30 "$pasta/erros" test -s "$pasta/tela"
export DISPLAY=":$(head -n 1 "$pasta/tela")"
# No session bus either: the user's is not this display's, and a search for one that fails
# leaves buffers of libdbus that the leak checker reports.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# Managing once it names itself on the root window.
gerenciando() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

case "${RAVELIN_GERENCIADOR:-}" in
  "") ;;
  openbox)
    # Its own settings folder: nothing of the user's reaches it, and it writes nothing there.
    mkdir -p "$pasta/config"
    XDG_CONFIG_HOME="$pasta/config" XDG_CACHE_HOME="$pasta/config" openbox --sm-disable >"$pasta/gerenciador" 2>&1 &
    gerenciador=$!
    esperar "$gerenciador" "o openbox" 60 "$pasta/gerenciador" gerenciando
    ;;
  *) echo "gerenciador de janelas desconhecido: $RAVELIN_GERENCIADOR"; exit 2 ;;
esac

"$@"
