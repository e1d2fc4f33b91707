#!/usr/bin/env bash
# Installs the Debian packages Vendrix needs to build, run and test.
# Idempotent: asks dpkg first and touches apt only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libwxgtk3.2-dev
  liblua5.1-0-dev lua5.1 lua-cjson
  libcjson-dev
  libzint-dev
  libxlsxwriter-dev
  libcurl4-openssl-dev
  libudev-dev
  libcairo2-dev libpango1.0-dev
  libzip-dev
  duktape-dev
  7zip
  fonts-noto-cjk fonts-dejavu-core
  libfreetype-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox libx11-dev libxtst-dev libxi-dev libgtk-3-dev
  zbar-tools libzxing-dev dmtx-utils zint
  socat
  iproute2
  libcpp-httplib-dev
  libxml2-utils
  poppler-utils qpdf python3-docx ghostscript
  xdg-utils
  imagemagick
  python3 python3-pyftpdlib python3-pil
  dbus-daemon gnome-keyring libsecret-1-dev
  openssl
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1 || ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
