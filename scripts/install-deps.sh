#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests build and run with.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev
  libicu-dev unicode-data
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  libmuparser-dev
  default-jdk-headless
  graphviz sox python3 fonts-noto-cjk fonts-dejavu-core
  fluidsynth fluid-soundfont-gm librsvg2-bin espeak-ng
  fonts-comic-neue fonts-lxgw-wenkai fonts-seto fonts-arphic-ukai
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
