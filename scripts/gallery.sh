#!/usr/bin/env bash
# Plays every level scene headless in English, Simplified and Traditional Chinese and collects the screenshots
# into one page: out/gallery/index.html, pictures grouped by level, scene and language.
#
# Level scenes are found by the level controller's scene-name rule: for each level data file under
# <assets>/Resources/SceneData (a file with a task tree), the level name is the data name up to its first "_", and
# the level's scenes are <assets>/Scenes/<level>_<scene id>.scene.json. Levels come in the game's order, scenes in
# the order of their ids, so new scenes show up without editing this script.
#
# Each scene is played from a fresh data folder (a first visit), for --seconds of game time with a screenshot every
# --every seconds. When <assets>/Autoplay/<scene>.script exists, that script plays the scene by its touches, and
# without --seconds the run lasts until the script's last line.
#
# Usage: scripts/gallery.sh [--bin <game>] [--assets <folder>] [--out <folder>] [--seconds <s>] [--every <s>]
#                           [--jobs <n>]
#   --bin      the game (default: $OSKELLE_BIN, else build/release/oskelle, else build/test/oskelle)
#   --assets   the assets folder whose level scenes are played (default assets)
#   --out      where the gallery goes (default out/gallery; an earlier gallery there is replaced)
#   --seconds  game seconds each scene plays at most (default 6, or a scene's whole autoplay script)
#   --every    seconds between screenshots (default 2)
#   --jobs     scenes played at once (default 3)
# Exits 1 when a run failed or made no picture (the index still shows what was made), 2 on a usage error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${OSKELLE_BIN:-}"
assets="$root/assets"
out="$root/out/gallery"
seconds=""
every=2
jobs=3
# usage <status>: this text, on standard output for --help, else on standard error.
usage() {
  local text
  text="$(sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//')"
  if [ "$1" -eq 0 ]; then echo "$text"; else echo "$text" >&2; fi
  exit "$1"
}
while [ "$#" -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --assets) assets="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --every) every="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) usage 0 ;;
    *) echo "gallery: unknown option $1" >&2; usage 2 ;;
  esac
done
if [ -z "$bin" ]; then
  for candidate in "$root/build/release/oskelle" "$root/build/test/oskelle"; do
    if [ -x "$candidate" ]; then bin="$candidate"; break; fi
  done
fi
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
  echo "gallery: no game binary; build it (cmake --preset release && cmake --build --preset release) or pass --bin" >&2
  exit 2
fi
case "$seconds$every$jobs" in *[!0-9.]*) echo "gallery: --seconds, --every and --jobs take numbers" >&2; exit 2 ;; esac
case "$jobs" in *[!0-9]*) jobs=0 ;; esac
if [ "$jobs" -lt 1 ]; then echo "gallery: --jobs takes a whole number, 1 or more" >&2; exit 2; fi
bin="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")"
if [ ! -d "$assets/Scenes" ]; then
  echo "gallery: $assets has no Scenes folder" >&2
  exit 2
fi
assets="$(cd "$assets" && pwd)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
# Only what an earlier gallery left is removed: the index, the level folders and the runs' scratch.
rm -rf "$out/index.html" "$out/runs" "$out/levels"
mkdir -p "$out/runs" "$out/levels"

# One line "<level> <scene>" per level scene, in order.
python3 - "$root" "$assets" > "$out/runs/scenes.txt" <<'EOF'
import glob, json, os, re, sys
root, assets = sys.argv[1], sys.argv[2]
def level_data(path):
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)  # the assets allow whole-line comments
    try:
        return "rootTask" in json.loads(text)
    except ValueError:
        return False
names = sorted(os.path.basename(p)[:-5] for p in glob.glob(os.path.join(assets, "Resources/SceneData/*.json"))
               if level_data(p))
# The game's own level order (GlobalObject's levelNames) first, any other level data after it.
header = open(os.path.join(root, "src/services/GlobalObject.h"), encoding="utf-8").read()
m = re.search(r"levelNames\{([^}]*)\}", header)
order = re.findall(r'"([^"]+)"', m.group(1)) if m else []
names = [n for n in order if n in names] + [n for n in names if n not in order]
def scene_key(scene_id):
    return (0, int(scene_id), "") if scene_id.isdigit() else (1, 0, scene_id)
for name in names:
    level = name.split("_", 1)[0]
    ids = [os.path.basename(p)[len(level) + 1:-len(".scene.json")]
           for p in glob.glob(os.path.join(assets, "Scenes", level + "_*.scene.json"))]
    for scene_id in sorted(ids, key=scene_key):
        print(level, level + "_" + scene_id)
EOF
if [ ! -s "$out/runs/scenes.txt" ]; then
  echo "gallery: no level scene found under $assets/Scenes" >&2
  exit 1
fi

export bin assets out seconds every
# play <level> <scene> <language>: one headless run; its pictures go to levels/<level>/<scene>/<language>.
play() {
  local level="$1" scene="$2" lang="$3"
  local run="$out/runs/$scene-$lang" pictures="$out/levels/$level/$scene/$lang"
  local locale
  case "$lang" in zh-Hans) locale=zh-CN ;; zh-Hant) locale=zh-TW ;; *) locale=en ;; esac
  mkdir -p "$run/data" "$pictures"
  local script=() autoplay="$assets/Autoplay/$scene.script" length="${seconds:-6}" frames
  if [ -f "$autoplay" ]; then
    script=(--script "$autoplay")
    # Without --seconds, the script's last timed line and a second more ("at <seconds>" or "frame <n>").
    [ -n "$seconds" ] || length=$(awk '$1 == "at" && $2 + 1 > t { t = $2 + 1 } $1 == "frame" && $2 / 60 + 1 > t {
      t = $2 / 60 + 1 } END { if (t > 0) print t; else print 6 }' "$autoplay")
  fi
  frames=$(python3 -c "print(max(1, round(float('$length') * 60)))")
  if "$bin" --headless --assets "$assets" --scene "$scene" --lang "$lang" --locale "$locale" \
      --data-dir "$run/data" --out "$run" --frames "$frames" --screenshots "$every" "${script[@]}" \
      >"$run/stdout.txt" 2>&1; then
    echo 0 >"$run/status"
  else
    echo $? >"$run/status"
  fi
  find "$run/screenshots" -name '*.png' -exec mv {} "$pictures/" \; 2>/dev/null || true
}
export -f play
while read -r level scene; do
  for lang in en zh-Hans zh-Hant; do echo "$level $scene $lang"; done
done <"$out/runs/scenes.txt" | xargs -P "$jobs" -L 1 bash -c 'play "$@"' _

python3 - "$out" <<'EOF'
import html, os, sys
out = sys.argv[1]
languages = [("en", "English"), ("zh-Hans", "简体中文"), ("zh-Hant", "繁體中文")]
scenes = [line.split() for line in open(os.path.join(out, "runs", "scenes.txt"), encoding="utf-8") if line.strip()]
failed = 0
body = []
level_seen = None
for level, scene in scenes:
    if level != level_seen:
        body.append(f'<h2 id="{html.escape(level)}">Level {html.escape(level)}</h2>')
        level_seen = level
    body.append(f'<h3 id="{html.escape(scene)}">{html.escape(scene)}</h3>')
    for lang, label in languages:
        run = os.path.join(out, "runs", f"{scene}-{lang}")
        folder = os.path.join("levels", level, scene, lang)
        pictures = sorted(p for p in os.listdir(os.path.join(out, folder)) if p.endswith(".png"))
        status = open(os.path.join(run, "status")).read().strip() if os.path.exists(os.path.join(run, "status")) else "?"
        log = os.path.join(run, "oskelle.log")
        errors = 0
        if os.path.exists(log):
            errors = sum(1 for line in open(log, encoding="utf-8", errors="replace") if "[error]" in line.lower())
        note = []
        if status != "0":
            note.append(f"the run ended with status {html.escape(status)}")
        if not pictures:
            note.append("no picture")
        if note:
            failed += 1
        if errors:
            note.append(f"{errors} error lines in its log")
        notes = f' <span class="bad">({"; ".join(note)}; see runs/{html.escape(scene)}-{lang}/)</span>' if note else ""
        body.append(f'<div class="lang"><h4>{label}{notes}</h4>')
        for p in pictures:
            src = html.escape(f"{folder}/{p}")
            body.append(f'<a href="{src}"><img src="{src}" alt="{html.escape(scene)} {lang} {html.escape(p)}" '
                        f'loading="lazy"></a>')
        body.append("</div>")
page = f"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Oskelle: scene gallery</title>
<style>
body {{ background: #F4EAD2; color: #3a2e22; font-family: sans-serif; margin: 24px; }}
img {{ width: 320px; height: auto; margin: 4px; border: 2px solid #3a2e22; border-radius: 4px; }}
.lang {{ margin-left: 16px; }} h4 {{ margin: 8px 0 2px; }} .bad {{ color: #b0302a; }}
</style></head><body>
<h1>Oskelle: scene gallery</h1>
<p>{len(scenes)} scenes, {len(languages)} languages. Each picture links to its full size.</p>
{chr(10).join(body)}
</body></html>
"""
with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
    f.write(page)
print(f"gallery: {len(scenes)} scenes in {len(languages)} languages, {failed} runs without pictures or failed: "
      f"{os.path.join(out, 'index.html')}")
sys.exit(1 if failed else 0)
EOF
