#!/usr/bin/env bash
# Installs the Debian packages this project builds and tests with, but only those that are
# missing, so a second run costs nothing. Needs root (or sudo) for apt-get.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libasan8 libubsan1 libtsan2
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libboost-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev libcairo2-dev
  libhyphen-dev hyphen-en-us hyphen-de hyphen-hu
  nlohmann-json3-dev
  fonts-dejavu-core fonts-ipafont-gothic fonts-ipafont-mincho fonts-freefont-ttf fonts-freefont-otf fonts-thai-tlwg fonts-noto-core
  fonts-noto-cjk
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
