#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Quiet when all are there.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config ccache
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      libbox2d-dev nlohmann-json3-dev libfmt-dev libspdlog-dev libcli11-dev libsqlite3-dev
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      libgles-dev libegl-dev libcairo2-dev librsvg2-dev
      fonts-wqy-microhei xvfb xauth)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
