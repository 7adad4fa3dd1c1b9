# Sourced by the start-up tests: fresh settings, data and runtime folders under one temporary
# root ($raiz), removed on exit.
raiz="$(mktemp -d)"
trap 'rm -rf "$raiz"' EXIT
mkdir -p "$raiz/dados" "$raiz/config" "$raiz/execucao"
chmod 700 "$raiz/execucao"
export XDG_DATA_HOME="$raiz/dados" XDG_CONFIG_HOME="$raiz/config" XDG_RUNTIME_DIR="$raiz/execucao"
