#!/usr/bin/env bash
# Measures the peaks of the shipped music for the peak-timed triggers (ReadJsonFile) and writes them to
# assets/Resources/Peaks/<music>.json. Uses the peaks tool of the test build, else of the release build (it is
# built first when neither has it). Run from anywhere: scripts/make-peaks.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tool=""
for dir in build/test build/release; do
  if [ -x "$dir/peaks_tool" ]; then tool="$dir/peaks_tool"; break; fi
done
if [ -z "$tool" ]; then
  cmake --preset release
  cmake --build --preset release -j 4 --target peaks_tool
  tool=build/release/peaks_tool
fi
sounds=assets/Resources/Sounds
peaks=assets/Resources/Peaks
mkdir -p "$peaks"
# The morning music loops, so it is measured as it plays: sixteen times over (about 45 s), the strongest 256 beats.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox "$sounds/YourMorningSmile.ogg" "$tmp/YourMorningSmile.wav" repeat 15
"$tool" "$tmp/YourMorningSmile.wav" "$peaks/YourMorningSmile.json"
# The level-begin jingle: the five strongest notes, one for each layer of the garden picture that is revealed on them.
"$tool" "$sounds/LevelBegin.ogg" "$peaks/LevelBegin.json" --max-peaks 5 --prominent 0.1
# The star song: the dream's theme as it loops, three times over (about 76 s); each peak lets a star shine.
sox "$sounds/SpacecraftTheme.ogg" "$tmp/SpacecraftTheme.wav" repeat 2
"$tool" "$tmp/SpacecraftTheme.wav" "$peaks/SpacecraftTheme.json" --max-peaks 64 --prominent 0.2
