#!/usr/bin/env bash
# Makes the game's music and effect clips under assets/Resources/Sounds, so they can be made again exactly.
# The jingles and effects are a few plucked, sine or noise notes made by sox, mono, 22050 Hz, Ogg Vorbis. The
# home screen's and each level's looping theme is written as MIDI (scripts/make-bonus-music.py), rendered by
# FluidSynth with Debian's General MIDI sound font, cut to its whole bars so it loops without a seam, brought to
# about -16 LUFS and kept small: mono, 22050 Hz, Vorbis at a modest quality.
# Run from anywhere: scripts/make-sounds.sh
set -euo pipefail
# Repeatable: sox seeds its noise, plucks and dither with a fixed number and stamps no time.
export SOX_OPTS="-R"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/assets/Resources/Sounds"
font=/usr/share/sounds/sf2/FluidR3_GM.sf2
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

# ---- the looping themes: theme <MIDI theme name> <clip name>
theme() {
  local seconds
  seconds=$(python3 "$root/scripts/make-bonus-music.py" "$1" "$tmp/$1.mid")
  fluidsynth -ni -g 0.6 -r 44100 -F "$tmp/$1.wav" "$font" "$tmp/$1.mid" >/dev/null
  sox "$tmp/$1.wav" "$tmp/$1-cut.wav" trim 0 "$seconds" remix 1,2 rate 22050
  # bitexact: no random stream serial or encoder tag, so the same notes give the same file.
  ffmpeg -loglevel error -y -i "$tmp/$1-cut.wav" -af loudnorm=I=-16:TP=-1.5:LRA=11 -ar 22050 -ac 1 \
    -c:a libvorbis -q:a 1 -fflags +bitexact -flags:a +bitexact "$out/$2.ogg"
}
theme home HomeTheme
theme intro IntroTheme
theme demo DemoTheme
theme spacecraft SpacecraftTheme

# ---- the story's effects, each under a second and peaking near -6 dBFS: effect <name> <sox arguments...>
effect() {
  local name="$1"
  shift
  sox -n -r 22050 -c 1 "$tmp/$name.wav" "$@"
  sox "$tmp/$name.wav" "$out/$name.ogg" gain -n -6
}

# An item goes into the pocket: two quick rising plucks.
sox -n -r 22050 -c 1 "$tmp/p1.wav" synth 0.08 pluck A5 fade q 0.002 0.08 0.03
sox -n -r 22050 -c 1 "$tmp/p2.wav" synth 0.22 pluck E6 fade q 0.002 0.22 0.18
sox "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/pickup.wav"
sox "$tmp/pickup.wav" "$out/Pickup.ogg" gain -n -6
# A puzzle is solved: a soft bell chord, C E G ringing out.
effect Chime synth 0.9 sine C6 sine E6 sine G6 remix - fade q 0.005 0.9 0.8 tremolo 6 20
# Paper or leaves: a short burst of filtered noise that swells and fades.
effect Rustle synth 0.35 pinknoise highpass 1500 lowpass 6000 tremolo 22 70 fade q 0.06 0.35 0.2
# The can dipped in the pond: a falling bubble over a wash of noise.
sox -n -r 22050 -c 1 "$tmp/s1.wav" synth 0.5 brownnoise lowpass 1200 fade q 0.01 0.5 0.42 vol 0.6
sox -n -r 22050 -c 1 "$tmp/s2.wav" synth 0.18 sine 900-300 fade q 0.005 0.18 0.1 pad 0.04
sox -m "$tmp/s1.wav" "$tmp/s2.wav" "$tmp/splash.wav"
sox "$tmp/splash.wav" "$out/Splash.ogg" gain -n -6
# Water poured on the bed: a steady trickle that tails off.
effect Pour synth 0.8 pinknoise bandpass 2200 1200h tremolo 30 40 fade q 0.08 0.8 0.35
# A star or a firefly caught: a high sparkle of three notes.
sox -n -r 22050 -c 1 "$tmp/t1.wav" synth 0.07 sine E7 fade q 0.002 0.07 0.04
sox -n -r 22050 -c 1 "$tmp/t2.wav" synth 0.07 sine B6 fade q 0.002 0.07 0.04
sox -n -r 22050 -c 1 "$tmp/t3.wav" synth 0.3 sine G#7 fade q 0.002 0.3 0.26
sox "$tmp/t1.wav" "$tmp/t2.wav" "$tmp/t3.wav" "$tmp/twinkle.wav"
sox "$tmp/twinkle.wav" "$out/Twinkle.ogg" gain -n -6
# Lift-off or landing: a rising sweep of air.
effect Whoosh synth 0.9 pinknoise sinc 400-3000 fade q 0.3 0.9 0.4 tremolo 3 30

ls -l "$out"
