#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kontorix need.
# Idempotent: when every package is already there it prints nothing and returns.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-charts-dev libqt6opengl6-dev qt6-svg-dev qt6-5compat-dev qt6-l10n-tools qt6-translations-l10n
  libxkbcommon-dev
  pxlib-dev libshp-dev libarchive-dev
  sqlite3 libsqlite3-dev
  xvfb xauth poppler-utils python3-stdnum python3-jsonschema
  ca-certificates
  fonts-dejavu-core fonts-liberation2 fonts-urw-base35
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installiere Pakete: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
