#!/usr/bin/env bash
# Makes the game's short music and effect clips under assets/Resources/Sounds with sox, so they can be
# made again exactly. Each is a few plucked or sine notes, mono, 22050 Hz, written as Ogg Vorbis.
# Run from anywhere: scripts/make-sounds.sh
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/assets/Resources/Sounds"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# note <file> <seconds> <synth args...>: one note with a soft attack and release.
note() {
  local file="$1" length="$2"
  shift 2
  sox -n -r 22050 -c 1 "$tmp/$file" synth "$length" "$@" fade q 0.02 "$length" 0.08 vol 0.5
}

# A rising arpeggio in C major: the level begins.
note b1.wav 0.18 pluck C4
note b2.wav 0.18 pluck E4
note b3.wav 0.18 pluck G4
note b4.wav 0.40 pluck C5
sox "$tmp"/b{1,2,3,4}.wav "$out/LevelBegin.ogg"

# A gentle looping theme: two bars of thirds over a drone.
for n in 1 2 3 4 5 6 7 8; do
  case $n in
    1) a=E4 ;; 2) a=G4 ;; 3) a=A4 ;; 4) a=G4 ;; 5) a=F4 ;; 6) a=A4 ;; 7) a=G4 ;; 8) a=E4 ;;
  esac
  note "m$n.wav" 0.35 sine "$a" sine C3 remix -
done
sox "$tmp"/m{1,2,3,4,5,6,7,8}.wav "$out/YourMorningSmile.ogg"

# A bright cadence: the level is solved.
note e1.wav 0.15 pluck G4
note e2.wav 0.15 pluck B4
note e3.wav 0.15 pluck D5
note e4.wav 0.50 pluck G5
sox "$tmp"/e{1,2,3,4}.wav "$out/LevelEnd.ogg"

# A falling minor line: the music ends on a failure.
note f1.wav 0.25 sine A4
note f2.wav 0.25 sine F4
note f3.wav 0.25 sine D4
note f4.wav 0.60 sine A3
sox "$tmp"/f{1,2,3,4}.wav "$out/MusicEnd.ogg"

ls -l "$out"
