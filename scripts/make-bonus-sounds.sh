#!/usr/bin/env bash
# Makes the bonus game's music and effects under assets/Resources/Sounds/Bonus, so they can be made again.
# The theme is written as MIDI (scripts/make-bonus-music.py), rendered by FluidSynth with Debian's General MIDI
# sound font, cut to its whole bars so it loops without a seam and brought to about -16 LUFS. The effects are
# short sox sounds, each under a second, peaking near -6 dBFS.
# Run from anywhere: scripts/make-bonus-sounds.sh
set -euo pipefail
# Repeatable: sox seeds its noise, plucks and dither with a fixed number and stamps no time.
export SOX_OPTS="-R"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/assets/Resources/Sounds/Bonus"
font=/usr/share/sounds/sf2/FluidR3_GM.sf2
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# ---- the theme
seconds=$(python3 "$root/scripts/make-bonus-music.py" bonus "$tmp/theme.mid")
fluidsynth -ni -g 0.6 -r 44100 -F "$tmp/theme.wav" "$font" "$tmp/theme.mid" >/dev/null
sox "$tmp/theme.wav" "$tmp/theme-cut.wav" trim 0 "$seconds" remix 1,2 rate 32000
ffmpeg -loglevel error -y -i "$tmp/theme-cut.wav" -af loudnorm=I=-16:TP=-1.5:LRA=11 -ar 32000 \
  -c:a libvorbis -q:a 4 -fflags +bitexact -flags:a +bitexact "$out/Theme.ogg"

# ---- effects: effect <name> <sox synth and effect arguments...>
effect() {
  local name="$1"
  shift
  sox -n -r 22050 -c 1 "$tmp/$name.wav" "$@"
  sox "$tmp/$name.wav" "$out/$name.ogg" gain -n -6
}

# A springy hop up.
effect Jump synth 0.18 sine 380-760 fade q 0.005 0.18 0.08
# A soft squash.
effect Stomp synth 0.12 sine 300-120 fade q 0.002 0.12 0.06 tremolo 40 60
# A wooden knock.
effect Bump synth 0.1 pluck 110 fade q 0.001 0.1 0.07 lowpass 900
# A bright little chime, two notes.
sox -n -r 22050 -c 1 "$tmp/c1.wav" synth 0.07 pluck E6 fade q 0.002 0.07 0.02
sox -n -r 22050 -c 1 "$tmp/c2.wav" synth 0.3 pluck B6 fade q 0.002 0.3 0.25
sox "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/coin.wav"
sox "$tmp/coin.wav" "$out/Coin.ogg" gain -n -6
# Something rising out of a block.
effect Sprout synth 0.45 sine 300-900 fade q 0.02 0.45 0.1 tremolo 14 50
# A rising arpeggio: a power-up.
for n in 1 2 3 4; do
  case $n in 1) f=C5 ;; 2) f=E5 ;; 3) f=G5 ;; 4) f=C6 ;; esac
  sox -n -r 22050 -c 1 "$tmp/p$n.wav" synth 0.09 pluck "$f" fade q 0.002 0.09 0.03
done
sox "$tmp"/p{1,2,3,4}.wav "$out/PowerUp.ogg" gain -n -6
# One life more: a happy little tune.
for n in 1 2 3 4 5; do
  case $n in 1) f=E5 ;; 2) f=G5 ;; 3) f=E6 ;; 4) f=C6 ;; 5) f=G6 ;; esac
  sox -n -r 22050 -c 1 "$tmp/l$n.wav" synth 0.1 pluck "$f" fade q 0.002 0.1 0.04
done
sox "$tmp"/l{1,2,3,4,5}.wav "$out/OneUp.ogg" gain -n -6
# Getting small again: a falling slide.
effect Shrink synth 0.4 sine 700-200 fade q 0.01 0.4 0.15 tremolo 18 40
# Oops: a gentle low falling pair.
sox -n -r 22050 -c 1 "$tmp/d1.wav" synth 0.25 sine G4 fade q 0.01 0.25 0.1
sox -n -r 22050 -c 1 "$tmp/d2.wav" synth 0.55 sine C4 fade q 0.01 0.55 0.35
sox "$tmp/d1.wav" "$tmp/d2.wav" "$out/Death.ogg" gain -n -6
# A shell kicked, an enemy knocked over: a short thock.
effect Kick synth 0.09 square 220-80 fade q 0.001 0.09 0.06 lowpass 1200
# Down the cardboard tube: a wobbly descent.
effect Pipe synth 0.6 sine 520-160 fade q 0.01 0.6 0.2 tremolo 9 70
# The flag pole: a sliding whistle up.
effect Flag synth 0.8 sine 400-1200 fade q 0.02 0.8 0.3 tremolo 6 30

ls -l "$out"
