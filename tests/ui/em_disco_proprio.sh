#!/usr/bin/env bash
# The start-up tests that mount a disk of their own, for a user who may not mount: run inside
# a user and mount namespace of their own. Root runs them with the rest of the tests.
set -uo pipefail
[[ "$(id -u)" -eq 0 ]] && { echo "root: já rodam com os demais"; exit 77; }
unshare --user --map-root-user --mount true 2>/dev/null || { echo "sem namespaces de usuário"; exit 77; }
saida="$(unshare --user --map-root-user --mount "$1" --gtest_filter='AppLojaEmDisco.*' 2>&1)"
status=$?
echo "$saida"
[[ $status -eq 0 ]] && ! grep -q "SKIPPED" <<<"$saida"
