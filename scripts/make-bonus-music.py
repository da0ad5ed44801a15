#!/usr/bin/env python3
"""Writes the bonus game's theme as a MIDI file: a bouncy rainy-afternoon tune, 8 bars at 92 beats a minute.

Music box on the melody, nylon guitar on the chords, pizzicato strings on the bass and a flute answering in the
second half; the loop is whole bars long, so it repeats without a seam. scripts/make-bonus-sounds.sh renders it.
Usage: make-bonus-music.py <out.mid>
"""
import struct
import sys

TICKS = 480  # per beat
BPM = 92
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
    out, beat = [], 0.0
    for name, length in line:
        if name:
            out.append((beat, length, name, 92))
        beat += length
    assert beat == BARS * 4, beat
    return out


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


def main():
    out = sys.argv[1]
    tempo = track([(0, b"\xff\x51\x03" + (60_000_000 // BPM).to_bytes(3, "big"))])
    tracks = [tempo,
              part(0, 10, 110, melody()),   # music box
              part(1, 24, 80, guitar()),    # nylon guitar
              part(2, 45, 90, bass()),      # pizzicato strings
              part(3, 73, 70, flute())]     # flute
    with open(out, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS))
        for t in tracks:
            f.write(t)
    print(f"{out}: {BARS} bars, {BARS * 4 * 60 / BPM:.3f} s")


if __name__ == "__main__":
    main()
