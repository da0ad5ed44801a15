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

# A soft click: a night-light switch.
sox -n -r 22050 -c 1 "$tmp/click.wav" synth 0.06 sine 1800 fade q 0.002 0.06 0.05 vol 0.4
sox "$tmp/click.wav" "$out/Click.ogg"

# A wooden door's creak: a slow wobbling rise, soft at both ends.
sox -n -r 22050 -c 1 "$tmp/creak.wav" synth 0.7 sawtooth 140-260 tremolo 18 60 lowpass 900 fade q 0.08 0.7 0.25 vol 0.45
sox "$tmp/creak.wav" "$out/DoorCreak.ogg"

# A low bonk: the child is not allowed that way (a falling thump under a quarter second).
sox -n -r 22050 -c 1 "$tmp/bonk.wav" synth 0.22 sine 190-85 lowpass 700 fade q 0.004 0.22 0.16 vol 0.5
sox "$tmp/bonk.wav" "$out/Bonk.ogg"

# A bedtime music box at about 86 beats a minute: a four-bar lullaby in F, looping at the bar.
n=0
for a in F5 A5 C6 A5 G5 Bb5 A5 F5 E5 G5 C6 G5 F5 A5 F5 C5; do
  n=$((n + 1))
  note "l$n.wav" 0.7 pluck "$a"
done
sox $(for i in $(seq 1 16); do echo "$tmp/l$i.wav"; done) "$out/Lullaby.ogg"

ls -l "$out"
