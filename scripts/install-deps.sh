#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks use.
# Does nothing when they are all there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libfmt-dev libutf8proc-dev libgeos-dev libpolyclipping-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev
  locales python3-shapely
  clang libclang-rt-14-dev mold
  linuxcnc-uspace
  libzip-dev zlib1g-dev unzip libssl-dev libcurl4-openssl-dev openssl
  libtomlplusplus-dev libpugixml-dev
  python3-ezdxf librsvg2-bin hp2xx qpdf poppler-utils
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev qt6-translations-l10n
  xvfb xauth fonts-inter fonts-jetbrains-mono fonts-dejavu-core icoutils
  openbox x11-utils xdotool
  # Where the window's time goes, when a benchmark shows a pause.
  linux-perf
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number helpers are tested under a Brazilian locale, which writes decimal commas.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen pt_BR.UTF-8 >/dev/null || $SUDO locale-gen
fi
