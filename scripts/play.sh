#!/usr/bin/env bash
# Installs what is missing, builds the release game and plays it: in a window when a display is
# available, otherwise as a headless autoplay that writes its log and screenshots to out/play.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/oskelle "$@"
fi
mkdir -p out/play
echo "no display: playing headless, log and screenshots go to $(pwd)/out/play"
if [ "$#" -eq 0 ]; then
  # With nothing asked for, the autoplay is a first launch: the start-up screens and the privacy policy, the
  # options, a new game and the first level's two scenes, played by touches and a drag to the next chapter. It
  # keeps its own data folder and empties it first, so every autoplay is a first launch.
  rm -rf out/play/autoplay-data
  set -- --data-dir out/play/autoplay-data --frames 4500 --script scripts/first-launch.script
fi
exec build/release/oskelle --headless --out out/play --data-dir out/play/data "$@"
