#!/usr/bin/env python3
"""Writes the game's looping melodies as MIDI files, each 8 whole bars, so a loop repeats without a seam.

Themes (ART: music box, celesta, nylon guitar, flute, soft strings; 72-96 beats a minute):
  bonus       the bonus game: a bouncy rainy-afternoon tune in F at 92 (music box, guitar, pizzicato, flute)
  home        the home screen: a warm welcome in C at 84 (celesta, guitar, soft strings)
  intro       the first level, a quiet morning: G at 80 (music box, flute, guitar)
  demo        the second level, the garden at dusk: D at 88 (guitar melody, flute answer, soft strings)
  spacecraft  the third level, a dream among the stars: A minor to C at 76 (celesta, music box, strings); its
              melody sits on the beats, so the star song finds clear peaks in it
scripts/make-bonus-sounds.sh renders the bonus theme and scripts/make-sounds.sh the others. Usage:
  make-bonus-music.py [theme] <out.mid>      (theme: bonus when left out)
It prints the theme's loop length in seconds, the length the renderers cut to.
"""
import struct
import sys

TICKS = 480  # per beat
BARS = 8


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (tick, bytes) pairs; written in time order with an end of track."""
    data = b""
    last = 0
    for tick, message in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80)):
        data += var_len(tick - last) + message
        last = tick
    data += var_len(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'C4', 'Bb3', 'F#5' -> MIDI note number."""
    letter, rest = name[0], name[1:]
    shift = 0
    while rest and rest[0] in "b#":
        shift += -1 if rest[0] == "b" else 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE[letter] + shift


def part(channel, program, volume, notes):
    """notes: (beat, length in beats, note name or list of names, velocity)."""
    events = [(0, bytes([0xC0 | channel, program])), (0, bytes([0xB0 | channel, 7, volume]))]
    for beat, length, names, velocity in notes:
        start, end = int(beat * TICKS), int((beat + length) * TICKS) - 10
        for name in names if isinstance(names, list) else [names]:
            n = pitch(name)
            events.append((start, bytes([0x90 | channel, n, velocity])))
            events.append((end, bytes([0x80 | channel, n, 0])))
    return track(events)


def line_notes(line, velocity):
    """(note name or None for a rest, length in beats) -> timed notes; the line fills the 8 bars exactly."""
    out, beat = [], 0.0
    for name, length in line:
        if name:
            out.append((beat, length, name, velocity))
        beat += length
    assert beat == BARS * 4, beat
    return out


def melody():
    # Two phrases of four bars in F major: a hop up, a skip down, an answer that lands home.
    line = [
        ("C5", 1), ("F5", 0.5), ("A5", 0.5), ("G5", 1), ("F5", 1),
        ("E5", 0.5), ("F5", 0.5), ("G5", 1), ("C5", 2),
        ("D5", 1), ("F5", 0.5), ("Bb5", 0.5), ("A5", 1), ("G5", 1),
        ("F5", 1), ("E5", 1), ("F5", 2),
        ("A5", 1), ("G5", 0.5), ("F5", 0.5), ("G5", 1), ("A5", 1),
        ("Bb5", 1), ("A5", 1), ("G5", 2),
        ("F5", 0.5), ("G5", 0.5), ("A5", 1), ("G5", 1), ("E5", 1),
        ("F5", 3), (None, 1),
    ]
    return line_notes(line, 92)


CHORDS = ["F", "C", "Bb", "F", "F", "Bb", "C", "F"]
VOICING = {"F": ["F3", "A3", "C4"], "C": ["E3", "G3", "C4"], "Bb": ["D3", "F3", "Bb3"]}
ROOT = {"F": "F2", "C": "C2", "Bb": "Bb1"}


def guitar():
    out = []
    for bar, chord in enumerate(CHORDS):
        for beat in (1, 2.5, 3):
            out.append((bar * 4 + beat, 0.5, VOICING[chord], 60))
    return out


def bass():
    out = []
    for bar, chord in enumerate(CHORDS):
        root = ROOT[chord]
        fifth = {"F2": "C3", "C2": "G2", "Bb1": "F2"}[root]
        out += [(bar * 4, 1, root, 78), (bar * 4 + 2, 1, fifth, 70)]
    return out


def flute():
    # A soft answer in the last four bars.
    return [(16 + 2, 2, "C6", 50), (20 + 2, 2, "D6", 50), (24 + 2, 1, "C6", 46), (25 + 3, 1, "Bb5", 46),
            (28, 2, "A5", 46)]


def bonus():
    return 92, [part(0, 10, 110, melody()),   # music box
                part(1, 24, 80, guitar()),    # nylon guitar
                part(2, 45, 90, bass()),      # pizzicato strings
                part(3, 73, 70, flute())]     # flute


# Chord voicings and bass roots shared by the other themes.
TRIADS = {
    "C": ["E3", "G3", "C4"], "F": ["F3", "A3", "C4"], "G": ["D3", "G3", "B3"], "Am": ["E3", "A3", "C4"],
    "Em": ["E3", "G3", "B3"], "Dm": ["D3", "F3", "A3"], "D": ["D3", "F#3", "A3"], "Bm": ["D3", "F#3", "B3"],
    "A": ["C#3", "E3", "A3"], "E": ["E3", "G#3", "B3"],
}
ROOTS = {"C": "C2", "F": "F2", "G": "G2", "Am": "A2", "Em": "E2", "Dm": "D2", "D": "D2", "Bm": "B1", "A": "A2",
         "E": "E2"}


def pad(chords, velocity):
    """A held chord a bar (soft strings)."""
    return [(bar * 4, 4, TRIADS[c], velocity) for bar, c in enumerate(chords)]


def arpeggio(chords, velocity, pattern=(0, 1, 2, 1)):
    """Guitar picking: the chord's notes one a beat in `pattern` order."""
    out = []
    for bar, c in enumerate(chords):
        for beat, i in enumerate(pattern):
            out.append((bar * 4 + beat, 1, TRIADS[c][i], velocity))
    return out


def roots(chords, velocity):
    """The chord's root on the first and third beat."""
    out = []
    for bar, c in enumerate(chords):
        out += [(bar * 4, 2, ROOTS[c], velocity), (bar * 4 + 2, 2, ROOTS[c], velocity - 8)]
    return out


def home():
    # A warm welcome: a rising question, a falling answer, twice.
    chords = ["C", "Am", "F", "G", "C", "Am", "F", "C"]
    line = [
        ("E5", 1), ("G5", 1), ("C6", 1.5), ("B5", 0.5),
        ("A5", 1), ("G5", 1), ("E5", 2),
        ("F5", 1), ("A5", 1), ("C6", 1), ("A5", 1),
        ("G5", 3), (None, 1),
        ("E5", 1), ("G5", 1), ("C6", 1.5), ("D6", 0.5),
        ("E6", 1), ("C6", 1), ("A5", 2),
        ("F5", 1), ("A5", 1), ("G5", 1), ("D5", 1),
        ("C5", 3), (None, 1),
    ]
    return 84, [part(0, 8, 100, line_notes(line, 88)),       # celesta
                part(1, 24, 72, arpeggio(chords, 58)),       # nylon guitar
                part(2, 49, 58, pad(chords, 46)),            # soft strings
                part(3, 32, 74, roots(chords, 62))]          # acoustic bass


def intro():
    # A quiet morning: small steps up like someone stretching, the flute yawning in between.
    chords = ["G", "Em", "C", "D", "G", "Em", "C", "G"]
    line = [
        ("D5", 1), ("G5", 1), ("B5", 1), ("A5", 1),
        ("G5", 1.5), ("E5", 0.5), ("D5", 2),
        ("E5", 1), ("G5", 1), ("C6", 1), ("B5", 1),
        ("A5", 3), (None, 1),
        ("B5", 1), ("D6", 1), ("B5", 1), ("G5", 1),
        ("E5", 1.5), ("G5", 0.5), ("B5", 2),
        ("C6", 1), ("B5", 1), ("A5", 1), ("F#5", 1),
        ("G5", 3), (None, 1),
    ]
    flute_notes = [(12, 1, "F#5", 52), (13, 2, "A5", 52), (28, 1, "D5", 48), (29, 2, "G5", 48)]
    return 80, [part(0, 10, 104, line_notes(line, 86)),      # music box
                part(1, 73, 66, flute_notes),                # flute
                part(2, 24, 72, arpeggio(chords, 56, (0, 2, 1, 2))),  # nylon guitar
                part(3, 32, 70, roots(chords, 58))]          # acoustic bass


def demo():
    # The garden at dusk: a curious tune that tiptoes, a flute that answers from the far side of the pond.
    chords = ["D", "Bm", "G", "A", "D", "Bm", "G", "D"]
    line = [
        ("F#5", 0.5), ("A5", 0.5), ("D6", 1), ("A5", 1), ("F#5", 1),
        ("D5", 0.5), ("F#5", 0.5), ("B5", 2), ("A5", 1),
        ("G5", 1), ("B5", 1), ("D6", 1), ("B5", 1),
        ("A5", 2), ("E5", 1), (None, 1),
        ("F#5", 0.5), ("A5", 0.5), ("D6", 1), ("E6", 1), ("D6", 1),
        ("B5", 1), ("D6", 1), ("F#5", 2),
        ("G5", 1), ("B5", 1), ("A5", 1), ("E5", 1),
        ("D5", 3), (None, 1),
    ]
    answer = [(14, 1, "C#6", 54), (15, 1, "E6", 54), (30, 1, "A5", 50), (31, 1, "F#5", 50)]
    return 88, [part(0, 24, 108, line_notes(line, 90)),      # nylon guitar
                part(1, 73, 68, answer),                     # flute
                part(2, 49, 56, pad(chords, 44)),            # soft strings
                part(3, 45, 80, roots(chords, 64))]          # pizzicato strings


def spacecraft():
    # A dream among the stars: one clear note on every beat, so every beat is a star that can shine.
    chords = ["Am", "F", "C", "G", "Am", "F", "G", "C"]
    line = [
        ("A5", 1), ("C6", 1), ("E6", 1), ("C6", 1),
        ("A5", 1), ("C6", 1), ("F6", 1), ("C6", 1),
        ("G5", 1), ("C6", 1), ("E6", 1), ("G6", 1),
        ("D6", 1), ("B5", 1), ("G5", 2),
        ("A5", 1), ("C6", 1), ("E6", 1), ("A6", 1),
        ("F6", 1), ("E6", 1), ("C6", 1), ("A5", 1),
        ("B5", 1), ("D6", 1), ("G6", 1), ("F6", 1),
        ("E6", 3), (None, 1),
    ]
    sparkle = [(bar * 4 + 3.5, 0.5, "E7" if bar % 2 else "C7", 40) for bar in range(BARS)]
    return 76, [part(0, 8, 106, line_notes(line, 92)),       # celesta
                part(1, 10, 60, sparkle),                    # music box
                part(2, 49, 62, pad(chords, 48)),            # soft strings
                part(3, 32, 70, roots(chords, 56))]          # acoustic bass


THEMES = {"bonus": bonus, "home": home, "intro": intro, "demo": demo, "spacecraft": spacecraft}


def main():
    args = sys.argv[1:]
    if len(args) == 1:
        args = ["bonus"] + args
    if len(args) != 2 or args[0] not in THEMES:
        sys.exit("usage: make-bonus-music.py [" + "|".join(THEMES) + "] <out.mid>")
    name, out = args
    bpm, parts = THEMES[name]()
    tempo = track([(0, b"\xff\x51\x03" + (60_000_000 // bpm).to_bytes(3, "big"))])
    tracks = [tempo] + parts
    with open(out, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS))
        for t in tracks:
            f.write(t)
    print(f"{BARS * 4 * 60 / bpm:.6f}")


if __name__ == "__main__":
    main()
