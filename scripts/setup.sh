#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kelvane! needs.
# Idempotent: quiet and quick when everything is present.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-svg-dev
  libqt6svg6 qt6-image-formats-plugins qt6-qpa-plugins
  libgl-dev libxkbcommon-dev libicu-dev zlib1g-dev libbrotli-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  shared-mime-info
  python3 python3-pyftpdlib python3-openssl vsftpd openssl curl time
  adwaita-icon-theme fonts-dejavu-core
  librsvg2-bin dpkg-dev file desktop-file-utils appstream man-db
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$pkg")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
