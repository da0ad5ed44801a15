#!/usr/bin/env python3
"""Makes the recorded voices of narrations and the talk sounds of dialogue speakers with espeak-ng and sox.

A narration plays the clip "Voices/<en|cn>/data/<prefix>_Text_<n>" for its n-th "|"-part, n counting the parts
of all its keys that contain "Text" from 1, in the order of its key list; <prefix> is the key without its last
"_" and what follows. So each narration's key list is repeated below, in order, and its parts are spoken from
the text table (assets/Resources/MyLocalization.txt): English by an English voice into "en", Simplified Chinese
by the Mandarin voice into "cn" (both Chinese languages share that folder). A dialogue's speakers each have one
short talk sound in their own pitch, played as their turn begins ("Voices/Talk/<name>").

Clips are mono Ogg Vorbis at 16000 Hz, small enough to commit; CI uses the committed files.
Needs espeak-ng and sox (scripts/install-deps.sh). Run from anywhere: scripts/make-voices.py
"""
import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(ROOT, "assets", "Resources")
TABLE = os.path.join(RESOURCES, "MyLocalization.txt")

# The key lists of the shipped narrations, in the order the scenes give them.
NARRATIONS = [
    ["intro_Window_Text"],  # intro_1: the sparrow at the window
    # The story's other narrations (docs/story-and-puzzles.md), each the only key of its conversation.
    ["intro_Hallway_Text"],  # intro_2: the locked garden door
    ["demo_Garden_Text"],  # demo_1: dusk in the garden
    ["demo_Gate_Text"],  # demo_1: the thirsty flowers
    ["demo_Fireflies_Text"],  # demo_3: the letter game's fireflies
    ["spacecraft_Dream_Text"],  # spacecraft_1: the dream
    ["spacecraft_Sock_Text"],  # spacecraft_1: the wrong part
    ["spacecraft_Fuel_Text"],  # spacecraft_1: the lever before the buttons
    ["spacecraft_Stars_Text"],  # spacecraft_2: the star song
    ["spacecraft_End_Text"],  # spacecraft_3: morning again
]

# espeak-ng voice, speed (words a minute) and pitch (0-99) per language folder: one gentle narrator.
NARRATOR = {"en": ("en-us", 140, 45), "cn": ("cmn", 150, 45)}

# A dialogue speaker's talk sound: espeak-ng voice, speed, pitch and what it says; or a sox chirp.
TALK = {
    "Child": ("en-us+f3", 170, 80, "mm-hm!"),
    "Moon": ("en-us+m3", 130, 20, "hmm-mm"),
}


def table():
    """Key -> (English, Simplified Chinese) from the text table, unescaped as the game reads it."""
    rows = {}
    with open(TABLE, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            fields = line.split("#", 1)[0].split(",")
            if len(fields) < 4:
                continue
            unescape = lambda t: t.replace("*", ",").replace("^", '"').replace("<", "\n")
            rows[fields[0]] = (unescape(fields[1]), unescape(fields[2]))
    return rows


def encode(wav, out):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["sox", wav, "-r", "16000", "-c", "1", "-C", "0", out, "norm", "-10"], check=True)


def speak(text, voice, speed, pitch, out, tmp):
    wav = os.path.join(tmp, "say.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", wav, text], check=True)
    encode(wav, out)


def main():
    # Repeatable: sox seeds its dither and the Ogg stream serial with a fixed number, so the clips come out the same.
    os.environ["SOX_OPTS"] = "-R"
    rows = table()
    with tempfile.TemporaryDirectory() as tmp:
        for keys in NARRATIONS:
            count = 0
            for key in keys:
                if "Text" not in key:
                    continue
                prefix = key.rsplit("_", 1)[0]
                english, chinese = (text.split("|") for text in rows[key])
                for n, (en, cn) in enumerate(zip(english, chinese), start=count + 1):
                    for folder, text in (("en", en), ("cn", cn)):
                        voice, speed, pitch = NARRATOR[folder]
                        out = os.path.join(RESOURCES, "Voices", folder, "data", f"{prefix}_Text_{n}.ogg")
                        speak(text, voice, speed, pitch, out, tmp)
                count += len(english)
        for name, (voice, speed, pitch, text) in TALK.items():
            speak(text, voice, speed, pitch, os.path.join(RESOURCES, "Voices", "Talk", name + ".ogg"), tmp)
        # The sparrow does not speak: two quick chirps.
        wav = os.path.join(tmp, "chirp.wav")
        subprocess.run(["sox", "-n", "-r", "16000", "-c", "1", wav, "synth", "0.07", "sine", "3200-4200",
                        "fade", "q", "0.01", "0.07", "0.03", "pad", "0", "0.05", "repeat", "1", "vol", "0.5"],
                       check=True)
        encode(wav, os.path.join(RESOURCES, "Voices", "Talk", "Sparrow.ogg"))


if __name__ == "__main__":
    main()
