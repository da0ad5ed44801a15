#!/usr/bin/env python3
"""Lays out the screens between and around levels as scene and template files: the first scene
(assets/Scenes/Launch.scene.json), the start-up screen (StartUp.scene.json), the home screen (HomeScene.scene.json),
the options screen (OptionScene.scene.json), the privacy policy the desktop shows over them
(assets/Resources/UI/PrivacyPolicy.template.json), the chapter screen (GameChapter.scene.json), the game-over screen
(GameOver.scene.json), the level HUD with its pause menu (assets/Resources/UI/LevelHud.template.json, placed by
level scenes with "template") and the game-wide overlay (assets/Resources/GlobalCanvas.template.json).

Interfaces are laid out on a 1280 x 720 canvas that follows the screen's height, so 4:3 screens show 960 units
across and 19.5:9 phones 1560: what matters sits within the middle 900 units or is anchored to a corner. Buttons
are at least 72 units (48 device-independent pixels at 720p, 108 pixels at 1080p). Every text is a key of the
text table, translated and given its language's font by a Localization component.
Run from anywhere: scripts/lay-out-screens.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INK = [0.23, 0.18, 0.16, 1]
PAPER = "#F4EAD2"
HONEY = "#F6C85F"
FONTS = ["DK", "XiaolaiSC", "SetoFont"]


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=None, anchor_max=None):
    fields = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot or anchor),
              "anchoredPosition": list(pos), "sizeDelta": list(size)}
    return {"type": "RectTransform", "fields": fields}


def stretch():
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def localization(id_):
    return {"type": "Localization", "id": id_, "fields": {"OnLanguageTrigger": [
        [{"target": id_, "method": "LocalizeText"}, {"target": id_, "method": "SetTextFont", "text": font}]
        for font in FONTS]}}


def text(id_, key, layout, size=32, align="MiddleCenter", color=INK, active=True):
    """A translated interface text; its Text component is `id_` + "Text"."""
    o = {"id": id_, "name": id_[0].upper() + id_[1:], "components": [
        layout,
        {"type": "Text", "id": id_ + "Text", "fields": {
            "text": key, "font": "Fonts/DK Crayon Crumble", "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False}},
        localization(id_ + "Localization")]}
    if not active:
        o["active"] = False
    return o


def label(id_, key, size=32):
    """The child "Text" of a text button, filling it."""
    o = text(id_, key, stretch(), size)
    o["name"] = "Text"
    return o


def icon_button(id_, sprite, layout, on_click, active=True):
    o = {"id": id_, "name": id_[0].upper() + id_[1:], "components": [
        layout, {"type": "Image", "fields": {"sprite": "Sprites/UI/" + sprite}},
        {"type": "Button", "id": id_ + "Click", "fields": {"onClick": on_click}}]}
    if not active:
        o["active"] = False
    return o


def text_button(id_, key, layout, on_click, color=HONEY, extra=()):
    return {"id": id_, "name": id_[0].upper() + id_[1:], "components": [
        layout,
        {"type": "Image", "fields": {"sprite": "Sprites/UI/Panel", "type": "Sliced", "border": [32, 32, 32, 32],
                                     "color": color}},
        {"type": "Button", "id": id_ + "Click", "fields": {"onClick": on_click}}, *extra],
        "children": [label(id_ + "Label", key)]}


def panel(id_, layout, children, active=True, color="#FFFAF0"):
    o = {"id": id_, "name": id_[0].upper() + id_[1:], "components": [
        layout, {"type": "Image", "fields": {"sprite": "Sprites/UI/Panel", "type": "Sliced",
                                             "border": [32, 32, 32, 32], "color": color}}],
        "children": children}
    if not active:
        o["active"] = False
    return o


def group(id_, layout, children, active=True):
    o = {"id": id_, "name": id_[0].upper() + id_[1:], "components": [layout], "children": children}
    if not active:
        o["active"] = False
    return o


def call(target, method, **arg):
    c = {"target": target, "method": method}
    c.update(arg)
    return c


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
        {"type": "Camera", "fields": {"orthographicSize": 3.6, "backgroundColor": PAPER}}]}


def canvas_component(order=0):
    return {"type": "UICanvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1,
                                           "sortingOrder": order}}


def score_bar(id_, layout, active=False, cover=PAPER, ui=None):
    """A ProgressBar: a track, the fill on its anchor (moved left by up to 500), a paper cover left of the track
    that hides the fill moved out, the ink frame and the percentage."""
    return {"id": id_, "name": id_[0].upper() + id_[1:], "active": active, "components": [
        layout,
        {"type": "ProgressBar", "id": id_ + "Bar", "fields": {
            "ui": ui or id_, "anchor": id_ + "Anchor", "tValue": id_ + "ValueText"}}],
        "children": [
            {"name": "Track", "components": [rect((500, 36), (0, 0), (0, 0.5)),
                                             {"type": "Image", "fields": {"color": "#E6D5B3"}}]},
            {"id": id_ + "Anchor", "name": "Anchor", "components": [rect((500, 36), (0, 0), (0, 0.5))],
             "children": [{"name": "Fill", "components": [stretch(), {"type": "Image", "fields": {
                 "sprite": "Sprites/UI/BarFill", "type": "Sliced", "border": [12, 12, 12, 12]}}]}]},
            {"name": "Cover", "components": [rect((520, 60), (0, 0), (0, 0.5), (1, 0.5)),
                                             {"type": "Image", "fields": {"color": cover}}]},
            {"name": "Frame", "components": [rect((512, 48), (-6, 0), (0, 0.5)), {"type": "Image", "fields": {
                "sprite": "Sprites/UI/BarFrame", "type": "Sliced", "border": [22, 22, 22, 22]}}]},
            {"id": id_ + "Value", "name": "Value", "components": [
                rect((120, 48), (516, 0), (0, 0.5)),
                {"type": "Text", "id": id_ + "ValueText", "fields": {
                    "text": "0%", "font": "Fonts/DK Crayon Crumble", "fontSize": 32, "color": INK,
                    "alignment": "MiddleLeft", "raycastTarget": False}}]}]}


def score_card():
    """The score bar over a level: on a paper card flush with the screen's left edge, so the bar's cover matches."""
    return panel("scoreCard", rect((680, 80), (-24, -112), (0, 1)), [
        score_bar("scoreBar", rect((500, 48), (48, 0), (0, 0.5)), active=True, cover="#FFFAF0", ui="scoreCard")],
        active=False)


def share_parts(screen):
    """The white flash, the note shown while sharing and the snapshot taker."""
    return [
        {"id": "flash", "name": "Flash", "active": False, "components": [
            stretch(), {"type": "Image", "fields": {"color": [1, 1, 1, 1], "raycastTarget": False}}]},
        panel("sharing", rect((420, 96), (0, 40), (0.5, 0), (0.5, 0)), [
            text("sharingNote", "kShare", stretch(), 32)], active=False),
    ]


def font_only(id_):
    """A Localization that gives its object's text the current language's font and leaves the text alone (texts
    set by code, such as a drop-down's caption)."""
    return {"type": "Localization", "id": id_, "fields": {"OnLanguageTrigger": [
        [{"target": id_, "method": "SetTextFont", "text": font}] for font in FONTS]}}


def plain_text(id_, layout, size=32, align="MiddleLeft"):
    """A text shown as code or a widget sets it, in the current language's font."""
    return {"id": id_, "name": id_[0].upper() + id_[1:], "components": [
        layout,
        {"type": "Text", "id": id_ + "Text", "fields": {
            "text": "", "font": "Fonts/DK Crayon Crumble", "fontSize": size, "color": INK, "alignment": align,
            "raycastTarget": False}},
        font_only(id_ + "Fonts")]}


def toggle(id_, key, layout, on_change):
    """A check box with its label on the right; `on_change` gets the toggle."""
    return {"id": id_, "name": id_[0].upper() + id_[1:], "components": [
        layout, {"type": "Image", "fields": {"color": [0, 0, 0, 0]}},
        {"type": "Toggle", "id": id_ + "Toggle", "fields": {
            "graphic": id_ + "Check", "targetGraphic": id_ + "Box", "onValueChanged": on_change}}],
        "children": [
            {"name": "Box", "components": [
                rect((56, 56), (0, 0), (0, 0.5)),
                {"type": "Image", "id": id_ + "Box", "fields": {"sprite": "Sprites/UI/Panel", "type": "Sliced",
                                                                "border": [32, 32, 32, 32], "color": "#FFFAF0"}}],
             "children": [{"name": "Check", "components": [
                 rect((28, 28)), {"type": "Image", "id": id_ + "Check", "fields": {"color": INK}}]}]},
            text(id_ + "Label", key, rect((0, 56), (72, 0), (0, 0.5), (0, 0.5), (1, 0.5)), 30, "MiddleLeft")]}


def slider(id_, layout, on_change, low=0.0, high=1.0):
    """A horizontal slider: a track, its honey fill and a round handle; `on_change` gets the slider."""
    return {"id": id_, "name": id_[0].upper() + id_[1:], "components": [
        layout, {"type": "Image", "fields": {"color": [0, 0, 0, 0]}},
        {"type": "Slider", "id": id_ + "Slider", "fields": {
            "minValue": low, "maxValue": high, "fillRect": id_ + "Fill", "handleRect": id_ + "Handle",
            "targetGraphic": id_ + "HandleImage", "onValueChanged": on_change}}],
        "children": [
            {"name": "Track", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
                                                     "sizeDelta": [0, 20]}},
                {"type": "Image", "fields": {"sprite": "Sprites/UI/BarFrame", "type": "Sliced",
                                             "border": [22, 22, 22, 22], "color": "#E6D5B3"}}]},
            {"name": "Fill Area", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
                                                     "sizeDelta": [-8, 12]}}],
             "children": [{"id": id_ + "Fill", "name": "Fill", "components": [
                 {"type": "RectTransform", "fields": {"sizeDelta": [0, 0]}},
                 {"type": "Image", "fields": {"color": HONEY}}]}]},
            {"name": "Handle Slide Area", "components": [stretch()], "children": [
                {"id": id_ + "Handle", "name": "Handle", "components": [
                    {"type": "RectTransform", "fields": {"sizeDelta": [40, 0]}},
                    {"type": "Image", "id": id_ + "HandleImage", "fields": {
                        "sprite": "Sprites/UI/Panel", "type": "Sliced", "border": [32, 32, 32, 32],
                        "color": "#FFFAF0"}}]}]}]}


def dropdown(id_, layout, options, on_change=()):
    """A drop-down of `options` (texts, or keys that code replaces by their texts); its list opens below it."""
    return {"id": id_, "name": id_[0].upper() + id_[1:], "components": [
        layout,
        {"type": "Image", "fields": {"sprite": "Sprites/UI/Panel", "type": "Sliced", "border": [32, 32, 32, 32],
                                     "color": "#FFFAF0"}},
        {"type": "Dropdown", "id": id_ + "Dropdown", "fields": {
            "template": id_ + "Template", "captionText": id_ + "CaptionText", "itemText": id_ + "ItemText",
            "options": [{"text": o} for o in options], "onValueChanged": list(on_change)}}],
        "children": [
            plain_text(id_ + "Caption", {"type": "RectTransform", "fields": {
                "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [-12, 0], "sizeDelta": [-64, 0]}}, 30),
            {"name": "Arrow", "components": [
                rect((28, 28), (-24, 0), (1, 0.5)), {"type": "Image", "fields": {
                    "sprite": "Sprites/UI/NextIcon", "raycastTarget": False}}]},
            {"id": id_ + "Template", "name": "Template", "active": False, "components": [
                {"type": "RectTransform", "fields": {
                    "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 1], "sizeDelta": [0, 56]}},
                {"type": "Image", "fields": {"sprite": "Sprites/UI/Panel", "type": "Sliced",
                                             "border": [32, 32, 32, 32], "color": "#FFFAF0"}}],
             "children": [{"name": "Item", "components": [
                 {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                      "sizeDelta": [0, 56]}},
                 {"type": "Image", "fields": {"color": [0.96, 0.78, 0.37, 0]}},
                 {"type": "Toggle", "fields": {"graphic": id_ + "ItemMark"}}],
                 "children": [
                     {"name": "Mark", "components": [
                         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                              "sizeDelta": [-12, -8]}},
                         {"type": "Image", "id": id_ + "ItemMark", "fields": {"color": [0.96, 0.78, 0.37, 0.6],
                                                                              "raycastTarget": False}}]},
                     plain_text(id_ + "Item", {"type": "RectTransform", "fields": {
                         "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, 0]}}, 30)]}]}]}


def launch():
    ui = {"name": "Screen", "layer": "UI", "components": [canvas_component(), {"type": "StartUpBefore"}],
          "children": [text("title", "kGameTitle", rect((900, 120), (0, 20)), 72)]}
    write("assets/Scenes/Launch.scene.json", {"objects": [camera(), ui]},
          "The first scene of the game: the title on paper for half a second, then the start-up screen.")


def start_up():
    def splash(id_):
        return group(id_, stretch(), [
            {"name": "Child", "components": [rect((300, 300), (0, 70)), {"type": "Image", "fields": {
                "sprite": "Sprites/Intro/ChildAsleep", "preserveAspect": True, "raycastTarget": False}}]},
            text(id_ + "Title", "kGameTitle", rect((900, 100), (0, -130)), 72),
            text(id_ + "Tagline", "kSplashMade", rect((900, 56), (0, -200)), 34)], active=False)
    screen = {"type": "StartUp", "fields": {"english": "english", "simpleChinese": "simpleChinese",
                                            "traditionChinese": "traditionChinese", "warning": "warning"}}
    ui = {"name": "Screen", "layer": "UI", "components": [canvas_component(), screen], "children": [
        splash("english"), splash("simpleChinese"), splash("traditionChinese"),
        text("warning", "kHealthNotice", rect((1100, 96), (0, 24), (0.5, 0), (0.5, 0)), 26, active=False)]}
    write("assets/Scenes/StartUp.scene.json", {"objects": [camera(), ui]},
          "The start-up screen: the splash of the player's language, the health notice in Simplified Chinese; "
          "the privacy policy on a first launch, then the home screen.")


def home():
    screen = {"type": "HomeScene", "id": "screen", "fields": {
        "tgConversation": "conversationToggle", "tgDisplayUI": "displayUIToggle",
        "tgEnableUmeng": "enableUmengToggle", "publicTestCanvas": "testMenu",
        "FirstLevelUnlockedTrigger": [call("continue", "SetActive", flag=True)]}}
    # Continue sits first: on a first launch, while it is hidden, the menu simply starts a row lower.
    buttons = [("continue", "kContinue", "OnContinue", HONEY), ("newGame", "kNewGame", "OnNewGame", HONEY),
               ("catalog", "kCatalog", "OnCatalog", "#FFFAF0"), ("mail", "kMail", "OnMail", "#FFFAF0"),
               ("option", "kOption", "OnOption", "#FFFAF0")]
    column = []
    for i, (id_, key, method, color) in enumerate(buttons):
        b = text_button(id_, key, rect((300, 72), (0, -80 * i), (0.5, 1)), [call("screen", method)], color=color)
        if id_ == "continue":
            b["active"] = False
        column.append(b)
    languages = [text_button(f"language{i}", key, rect((180, 72), (-24 - 192 * (2 - i), -24), (1, 1)),
                             [call("screen", "SetLanguage", int=i)], color="#FFFAF0")
                 for i, key in enumerate(["kLanguageEnglish", "kLanguageSimpleChinese", "kLanguageTraditionalChinese"])]
    test_panel = panel("testPanel", rect((460, 400), (24, 120), (0, 0)), [
        text("testTitle", "kTestMenu", rect((400, 56), (0, 150)), 36),
        toggle("conversation", "kConversation", rect((400, 64), (0, 80)), [call("screen", "OnValueChanged",
                                                                                 firing=True)]),
        toggle("displayUI", "kDisplayUI", rect((400, 64), (0, 8)), [call("screen", "OnValueChanged", firing=True)]),
        toggle("enableUmeng", "kEnableUmeng", rect((400, 64), (0, -64)),
               [call("screen", "OnValueChanged", firing=True)]),
        text_button("deleteData", "kDeleteStoredPreferences", rect((420, 72), (0, -150)),
                    [call("screen", "DeleteStoredPreferences")], color="#FFFAF0")], active=False)
    test_menu = group("testMenu", stretch(), [
        text_button("openTest", "kTestMenu", rect((220, 64), (24, 24), (0, 0)),
                    [call("testPanel", "SetActive", flag=True), call("screen", "OnOpenPublicTestMenu"),
                     call("screen", "OnAutoTest")], color="#FFFAF0"),
        test_panel], active=False)
    ui = {"name": "Screen", "layer": "UI", "components": [canvas_component(), screen], "children": [
        text("title", "kGameTitle", rect((560, 120), (0, -104), (0.5, 1)), 88),
        group("menu", rect((300, 392), (0, -236), (0.5, 1)), column),
        *languages,
        text_button("aboutMe", "kAboutMe", rect((220, 72), (24, 24), (0, 0)), [call("screen", "OnAboutMe")],
                    color="#FFFAF0"),
        text_button("more", "kMore", rect((220, 72), (256, 24), (0, 0)), [call("screen", "OnMore")],
                    color="#FFFAF0"),
        text_button("quit", "kQuit", rect((96, 72), (-24, 24), (1, 0)), [call("screen", "OnQuit")], color="#FFFAF0"),
        test_menu]}
    child = {"name": "Child", "position": [-4.2, -1.2, 0], "scale": [1.3, 1.3, 1], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Intro/ChildAsleep"}}]}
    write("assets/Scenes/HomeScene.scene.json", {"objects": [camera(), child, ui]},
          "The home screen: a new game, continuing (once the first level is open), the chapters, mail, options, "
          "the language buttons, about us, more games, quitting and the test menu of test builds.")


def options():
    screen = {"type": "OptionScene", "id": "screen", "fields": {
        "dLanguage": "languageDropdown", "dDisplay": "displayDropdown", "dQuality": "qualityDropdown",
        "sVolumeBGM": "musicSlider", "sVolumeSFX": "effectsSlider", "sVolumeVoice": "voiceSlider",
        "sTextScale": "textScaleSlider", "sDialogueSpeed": "dialogueSpeedSlider", "tgSubtitles": "subtitlesToggle",
        "tgReducedShake": "reducedShakeToggle", "tgReducedFlashes": "reducedFlashesToggle"}}

    def labelled(id_, key, x, y, widget):
        return [text(id_ + "Title", key, rect((360, 44), (x, y + 52), (0.5, 0.5)), 30, "MiddleLeft"), widget]

    volume = [call("screen", "OnVulomeChanged", firing=True)]
    reading = [call("screen", "OnAccessibilitySliderChanged", firing=True)]
    comfort = [call("screen", "OnAccessibilityToggled", firing=True)]
    left, middle, right = -410, 0, 410
    rows = [
        *labelled("language", "kLanguage", left, 140, dropdown(
            "language", rect((360, 64), (left, 140)),
            ["kLanguageEnglish", "kLanguageSimpleChinese", "kLanguageTraditionalChinese"])),
        *labelled("display", "kDisplay", left, 10, dropdown(
            "display", rect((360, 64), (left, 10)), ["kDisplayFullScreen", "kDisplayWindow"])),
        *labelled("quality", "kQuality", left, -120, dropdown("quality", rect((360, 64), (left, -120)), [])),
        *labelled("music", "kVolumeBGM", middle, 140, slider("music", rect((360, 56), (middle, 140)), volume)),
        *labelled("effects", "kVolumeSFX", middle, 10, slider("effects", rect((360, 56), (middle, 10)), volume)),
        *labelled("voice", "kVolumeVoice", middle, -120, slider("voice", rect((360, 56), (middle, -120)), volume)),
        *labelled("textScale", "kTextScale", right, 140, slider(
            "textScale", rect((360, 56), (right, 140)), reading, 0.75, 1.5)),
        *labelled("dialogueSpeed", "kDialogueSpeed", right, 10, slider(
            "dialogueSpeed", rect((360, 56), (right, 10)), reading, 0.5, 2.0)),
        toggle("subtitles", "kSubtitles", rect((360, 56), (right, -80)), comfort),
        toggle("reducedShake", "kReducedShake", rect((360, 56), (right, -148)), comfort),
        toggle("reducedFlashes", "kReducedFlashes", rect((360, 56), (right, -216)), comfort),
    ]
    ui = {"name": "Screen", "layer": "UI", "components": [canvas_component(), screen], "children": [
        text("title", "kOptionTitle", rect((900, 80), (0, -28), (0.5, 1)), 52),
        text("accessibility", "kAccessibility", rect((360, 44), (right, 250)), 32),
        *rows,
        icon_button("home", "HomeIcon", rect((96, 96), (32, 32), (0, 0)), [call("screen", "GotoHome")])]}
    # The drop-downs come last, so their opened lists lie over the widgets below them.
    ui["children"].sort(key=lambda o: o.get("id", "").endswith("Dropdown") or o.get("id") in
                        ("language", "display", "quality"))
    write("assets/Scenes/OptionScene.scene.json", {"objects": [camera(), ui]},
          "The options screen: language, display mode and resolution, the three volumes and the reader's "
          "settings, each stored and applied at once.")


def privacy_policy():
    root = {"id": "policy", "name": "PrivacyPolicy", "layer": "UI", "components": [
        canvas_component(200), {"type": "PrivacyPolicy", "id": "policyAnswer"}], "children": [
        {"name": "Shade", "components": [stretch(), {"type": "Image", "fields": {"color": [0.23, 0.18, 0.16, 0.55]}}]},
        panel("policyPanel", rect((980, 470), (0, -100)), [
            text("policyTitle", "kPolicyTitle", rect((900, 64), (0, 184)), 44),
            text("policyText", "kPolicyText", rect((880, 220), (0, 24)), 28, "UpperLeft"),
            text_button("agree", "kAgree", rect((260, 88), (150, -162)), [call("policyAnswer", "Agree")]),
            text_button("decline", "kDecline", rect((260, 88), (-150, -162)), [call("policyAnswer", "Decline")],
                        color="#FFFAF0")])]}
    write("assets/Resources/UI/PrivacyPolicy.template.json", {"object": root},
          "The privacy policy the desktop shows over the start-up screen on a first launch, in the player's "
          "language: agreeing goes on, declining closes the game.")


def dumps(value, indent=0):
    """JSON with what fits in a line of 116 kept on one line."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 116 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 2) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return "[\n" + ",\n".join(pad + dumps(v, indent + 2) for v in value) + "\n" + " " * indent + "]"


def write(path, document, comment):
    with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
        f.write("// " + comment + " Made by scripts/lay-out-screens.py.\n")
        f.write(dumps(document) + "\n")


CHAPTERS = [
    ("intro_task", "Sprites/Intro/Bedroom", [1 / 3, 1 / 3, 1]),
    ("demo_task", "Sprites/Chapters/Demo", [1, 1, 1]),
    ("spacecraft_task", "Sprites/Chapters/Spacecraft", [1, 1, 1]),
]
LOOKS = {"begin": [1, 1, 1, 1], "lock": [0.55, 0.55, 0.6, 1], "succeed": [1, 1, 1, 1],
         "failed-enter": [0.7, 0.72, 0.85, 1], "failed-exit": [0.7, 0.72, 0.85, 1]}


def chapter(index, level, sprite, scale):
    """A chapter object: its picture with the lock and the stars, and the five snapshots of the chapter screen;
    each names the chapter in the title, "failed-exit" then opens the game-over screen."""
    cid = f"chapter{index}"
    savers = []
    for name, color in LOOKS.items():
        saver = {"name": name,
                 "OnLoadBegin": [call("titleText", "SetText", text="kChapterTitle_" + level),
                                 call("titleLocalization", "LocalizeText")],
                 "gameObjectEntries": [{"go": cid + "Lock", "active": name == "lock"},
                                       {"go": cid + "Stars", "active": name == "succeed"}],
                 "rendererEntries": [{"componentRenderer": cid + "Picture", "enabled": True, "sprite": sprite,
                                      "color": color}]}
        if name == "failed-exit":
            saver["OnLoadEnd"] = [call("screen", "OpenGameOver")]
        savers.append(saver)
    stars = [{"name": f"Star{i}", "position": [x, y, 0], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/UI/ScoreStar", "sortingOrder": 3}}]}
        for i, (x, y) in enumerate([(-0.9, 1.5), (0, 1.6), (0.9, 1.5)])]
    return {"id": cid, "name": f"Chapter{index}", "active": False, "position": [0, 0.75, 0], "components": [
        {"type": "PropertiesSaver", "fields": {"saverList": savers}}],
        "children": [
            {"name": "Card", "scale": [6.2 / 0.08, 3.0 / 0.08, 1], "components": [
                {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/UI/Square", "color": "#FFFAF0",
                                                      "sortingOrder": 0}}]},
            {"name": "Picture", "scale": scale, "components": [
                {"type": "SpriteRenderer", "id": cid + "Picture", "fields": {"sprite": sprite, "sortingOrder": 1}}]},
            {"id": cid + "Lock", "name": "Lock", "active": False, "scale": [0.8, 0.8, 1], "components": [
                {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/UI/Lock", "sortingOrder": 2}}]},
            {"id": cid + "Stars", "name": "Stars", "active": False, "children": stars}]}


def game_chapter():
    screen = {"type": "GameChapter", "id": "screen", "fields": {
        "levelList": [f"chapter{i}" for i in range(len(CHAPTERS))],
        "sBegin": "begin", "sLock": "lock", "sSucceed": "succeed", "sFailed": "failed",
        "tTitle": "titleText", "progressBar": "scoreBar", "btnContinue": "continue", "btnShare": "share",
        "btnLeaderboard": "leaderboard", "snapshotEffect": "flash", "snapshotShow": "sharing",
        "snapshotTake": "snapshot"}}
    go_on = [call("screen", "DreamContinue", text="LevelBegin")]
    status = rect((900, 200), (0, 40), (0.5, 0), (0.5, 0))
    ui = {"name": "Screen", "layer": "UI", "components": [canvas_component(), screen], "children": [
        text("title", "kChapterTitle_intro_task", rect((900, 72), (0, -28), (0.5, 1)), 44),
        group("begin", status, [
            text("beginNote", "kChapterBegin", rect((900, 64), (0, 68), (0.5, 0.5)), 36),
            text_button("play", "kPlay", rect((260, 88), (0, -40)), go_on)], active=False),
        group("lock", status, [
            text("lockNote", "kChapterLocked", rect((900, 64), (0, 68), (0.5, 0.5)), 36)], active=False),
        group("succeed", status, [
            text("succeedNote", "kChapterSucceed", rect((900, 64), (0, 72), (0.5, 0.5)), 36),
            score_bar("scoreBar", rect((500, 48), (-190, 8), (0.5, 0.5), (0, 0.5)), active=False),
            text("progressLabel", "kProgress", rect((180, 48), (-384, 8), (0.5, 0.5), (0, 0.5)), 32, "MiddleRight"),
            text_button("continue", "kContinue", rect((260, 88), (0, -56)), [call("continueList", "Trigger", int=0)],
                        extra=[{"type": "ListEventTrigger", "id": "continueList",
                                "fields": {"presetList": [go_on]}}])], active=False),
        group("failed", status, [
            text("failedNote", "kChapterFailed", rect((900, 64), (0, 68), (0.5, 0.5)), 36),
            text_button("tryAgain", "kTryAgain", rect((300, 88), (0, -40)), [call("screen", "FailedExit")])],
            active=False),
        icon_button("previous", "PreviousIcon", rect((96, 96), (40, 60), (0, 0.5)), [call("screen", "Previous")]),
        icon_button("next", "NextIcon", rect((96, 96), (-40, 60), (1, 0.5)), [call("screen", "Next")]),
        icon_button("home", "HomeIcon", rect((96, 96), (32, 32), (0, 0)), [call("screen", "GotoHome")]),
        icon_button("replay", "ReplayIcon", rect((96, 96), (-32, -32), (1, 1)),
                    [call("screen", "ReplayFromDefault")]),
        icon_button("share", "ShareIcon", rect((96, 96), (-144, 32), (1, 0)), [call("screen", "ShareClicked")]),
        icon_button("leaderboard", "LeaderboardIcon", rect((96, 96), (-32, 32), (1, 0)),
                    [call("screen", "ShowLeaderboardClicked")]),
        *share_parts("screen"),
        {"id": "snapshot", "name": "Snapshot", "components": [
            {"type": "SnapshotSprite", "fields": {"fileName": "achievement", "oneShot": False}}]}]}
    objects = [camera(), {"name": "Chapters", "children": [chapter(i, *c) for i, c in enumerate(CHAPTERS)]}, ui]
    write("assets/Scenes/GameChapter.scene.json", {"objects": objects},
          "The chapter screen between levels: the current level's chapter picture in the state its status and the "
          "last result call for, with its note, score and buttons.")


def game_over():
    screen = {"type": "GameOver", "id": "screen", "fields": {
        "tTitle": "titleText", "btnContinue": "continue", "btnShare": "share", "btnLeaderboard": "leaderboard",
        "snapshotEffect": "flash", "snapshotShow": "sharing", "snapshotTake": "snapshot"}}
    ui = {"name": "Screen", "layer": "UI", "components": [canvas_component(), screen], "children": [
        text("title", "kGameOver", rect((900, 80), (0, -40), (0.5, 1)), 52),
        text("note", "kChapterFailed", rect((900, 60), (0, 250), (0.5, 0)), 36),
        text_button("continue", "kContinueFromHere", rect((420, 96), (0, 120), (0.5, 0)),
                    [call("continueList", "Trigger", int=0)],
                    extra=[{"type": "ListEventTrigger", "id": "continueList",
                            "fields": {"presetList": [[call("screen", "Continue")]]}}]),
        text_button("chapters", "kCatalog", rect((260, 80), (0, 28), (0.5, 0)), [call("screen", "ReplayFromDefault")],
                    color="#FFFAF0"),
        icon_button("home", "HomeIcon", rect((96, 96), (32, 32), (0, 0)), [call("screen", "GotoHome")]),
        icon_button("replay", "ReplayIcon", rect((96, 96), (-32, -32), (1, 1)), [call("screen", "Replay")]),
        icon_button("share", "ShareIcon", rect((96, 96), (-144, 32), (1, 0)), [call("screen", "ShareClicked")]),
        icon_button("leaderboard", "LeaderboardIcon", rect((96, 96), (-32, 32), (1, 0)),
                    [call("screen", "ShowLeaderboardClicked")]),
        *share_parts("screen"),
        {"id": "snapshot", "name": "Snapshot", "components": [
            {"type": "SnapshotSprite", "fields": {"fileName": "gameover", "oneShot": False}}]}]}
    child = {"name": "Child", "position": [0, 0.35, 0], "scale": [1.6, 1.6, 1], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Intro/ChildAsleep"}}]}
    write("assets/Scenes/GameOver.scene.json", {"objects": [camera(), child, ui]},
          "The game-over screen: the child dozing off, a way back into the level, the chapters, sharing and home.")


def level_hud():
    hud = {"id": "hud", "name": "Hud", "layer": "UI", "components": [
        canvas_component(10),
        {"type": "Canvas", "id": "hudCanvas", "fields": {
            "playing": "playing", "playingTop": "barTop", "playingBottom": "barBottom", "playingSkip": "skipMark",
            "gameMenu": "menu", "HintButton": "hintButtonClick", "PauseButton": "menuButtonClick",
            "HomeButton": "homeClick", "progress": "progress", "textCenter": "textCenter",
            "whiteScreen": "whiteScreen", "focus": "focus", "hintEffect": "hintEffect", "pointEffect": "pointEffect",
            "scoreBar": "scoreBarBar", "gameover": "gameover"}},
        {"type": "GameMenu", "id": "menu", "fields": {
            "ui": "panel", "menuButton": "menuButton", "hintButton": "hintButton", "skipButton": "skip",
            "iconTemplate": "UI/HintIcon"}}],
        "children": [
            {"id": "progress", "name": "Progress", "active": False, "components": [
                rect((0, 10), (0, 0), (0, 1), (0, 1), (1, 1)), {"type": "Image", "fields": {
                    "color": [0.7, 0.7, 0.7, 0.6862745], "raycastTarget": False}}]},
            icon_button("menuButton", "MenuIcon", rect((88, 88), (-24, -24), (1, 1)), [call("menu", "ShowUI")]),
            icon_button("hintButton", "HintIcon", rect((88, 88), (-128, -24), (1, 1)), [call("menu", "ShowHint")],
                        active=False),
            score_card(),
            # The backdrop of conversations and dialogues lies under the centred text that shows them.
            {"id": "whiteScreen", "name": "WhiteScreen", "active": False, "components": [
                stretch(), {"type": "Image", "fields": {"color": [1, 1, 1, 0.85], "raycastTarget": False}}]},
            text("textCenter", "", rect((1000, 160), (0, 0)), 36, color=[0, 0, 0, 0], active=False),
            {"id": "focus", "name": "Focus", "active": False, "components": [
                stretch(), {"type": "Image", "fields": {"color": [0.1, 0.12, 0.28, 0.35], "raycastTarget": False}}]},
            {"id": "hintEffect", "name": "HintEffect", "active": False, "components": [
                stretch(), {"type": "Image", "fields": {"color": [0.96, 0.78, 0.37, 0.18], "raycastTarget": False}}]},
            {"id": "pointEffect", "name": "PointEffect", "components": [rect((0, 0))]},
            panel("gameover", rect((520, 200)), [text("gameoverTitle", "kGameOver", stretch(), 48)], active=False),
            panel("panel", rect((460, 440)), [
                text("pauseTitle", "kPause", rect((400, 64), (0, 160)), 44),
                text_button("resume", "kResume", rect((300, 88), (0, 64)), [call("menu", "HideUI")]),
                text_button("restart", "kReplay", rect((300, 88), (0, -40)), [call("hudCanvas", "OnReplay", int=1)],
                            color="#FFFAF0"),
                text_button("home", "kHome", rect((300, 88), (0, -144)), [], color="#FFFAF0")], active=False),
            {"id": "playing", "name": "Playing", "active": False, "components": [
                stretch(), {"type": "Image", "fields": {"color": [0, 0, 0, 0]}}], "children": [
                {"name": "Top", "scale": [1, 0, 1], "components": [
                    rect((0, 40), (0, 0), (0, 1), (0.5, 1), (1, 1)),
                    {"type": "Image", "id": "barTop", "fields": {"color": INK}}]},
                {"name": "Bottom", "scale": [1, 0, 1], "components": [
                    rect((0, 40), (0, 0), (0, 0), (0.5, 0), (1, 0)),
                    {"type": "Image", "id": "barBottom", "fields": {"color": INK}}]},
                {"id": "skip", "name": "Skip", "components": [
                    rect((112, 64), (-24, 8), (1, 0)),
                    {"type": "Image", "id": "skipMark", "fields": {"sprite": "Sprites/UI/SkipIcon"}},
                    {"type": "Button", "id": "skipClick", "fields": {"onClick": []}}]}]}]}
    write("assets/Resources/UI/LevelHud.template.json", {"object": hud},
          "The level's interface: the pause menu and hint buttons, the pause menu, the thin progress bar, the "
          "score bar, the centred text, the overlays and the cut-scene bars. A level scene places it with "
          "\"template\": \"UI/LevelHud\" and gives the skip mark's clicks (\"overrides\": {\"skipClick\": "
          "{\"onClick\": [...]}}); the home button is wired to the HUD's gotoHome when it starts.")
    icon = {"name": "HintIcon", "components": [
        {"type": "SpriteRenderer", "fields": {"sortingOrder": 30}}]}
    write("assets/Resources/UI/HintIcon.template.json", {"object": icon},
          "The hint icon the pause menu copies under the level's hint object.")


def inventory():
    """The inventory the level scenes place under the HUD, and the icon of a held item."""
    def slot(i):
        o = panel(f"slot{i}Frame", rect((112, 112), (88 + 128 * i, 104), (0, 0), pivot=(0.5, 0.5)), [])
        o["name"] = f"Slot{i}"
        del o["children"]
        o["components"] += [{"type": "InventorySlot", "id": f"slot{i}", "fields": {"itemTemplate": "UI/ItemIcon"}},
                            {"type": "Connector"}]
        return o

    slots = group("inventoryPanel", stretch(), [slot(i) for i in range(3)])
    slots["name"] = "Panel"
    root = {"id": "inventoryRoot", "name": "Inventory", "components": [
        stretch(),
        {"type": "InventoryUI", "id": "inventory", "fields": {
            "slots": ["slot0", "slot1", "slot2"], "UI": "inventoryPanel", "Holder": "inventoryHolder"}},
        {"type": "Connector", "id": "inventoryConnector"},
        {"type": "ScheduleEventTrigger", "id": "inventorySchedule", "fields": {
            "times": 1, "interval": 0, "OnScheduleEndEvent": [call("inventory", "Flush")]}}],
        "children": [{"id": "inventoryHolder", "name": "Holder", "active": False},
                     slots]}
    write("assets/Resources/UI/Inventory.template.json", {"object": root},
          "The level's inventory: three slots along the lower-left edge of the HUD, each a paper frame whose "
          "connector pairs it with a held scene item. Place it as a child of the HUD and give the HUD's Canvas its "
          "inventoryUI (\"overrides\": {\"hudCanvas\": {\"inventoryUI\": \"inventory\"}}). Picked-up scene items "
          "wait under its Holder.")

    name = text("iconName", "", rect((160, 40), (0, -66)), 28)
    name["name"] = "Name"
    name["components"][2] = {"type": "Localization", "id": "iconNameLocalization", "fields": {"OnLanguageTrigger": [
        [{"target": "iconNameLocalization", "method": "SetTextFont", "text": font}] for font in FONTS]}}
    icon = {"id": "icon", "name": "ItemIcon", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [84, 84]}},
        {"type": "Image", "fields": {"preserveAspect": True}},
        {"type": "InventoryItem", "id": "iconItem", "fields": {
            "tItemName": "iconNameText",
            "OnOverlapEventTrigger": [call("iconItem", "MoveBack")],
            "OnCancelEventTrigger": [call("iconItem", "MoveBack")]}}],
        "children": [name]}
    write("assets/Resources/UI/ItemIcon.template.json", {"object": icon},
          "The icon of a held item in an inventory slot, with the item's name under it. The player drags it onto "
          "what it is used on; let go, it goes back into its slot (the inventory then rebuilds the icons of what "
          "is still held).")


def global_canvas():
    marks = [{"id": f"mark{i}", "name": f"Mark{i}", "components": [
        rect((44, 44), (-104 + 52 * i, -30)), {"type": "Image", "fields": {"sprite": "Sprites/UI/ScoreStar"}}]}
        for i in range(5)]

    def hide_after(id_, seconds):
        return {"type": "GameObjectAction", "fields": {"playOnAwake": True, "actionList": [
            {"type": "Delay", "floatVar": seconds},
            {"type": "Trigger", "OnTriggerEvent1": [call(id_, "SetActive", flag=False)]}]}}

    bar = score_card()
    bar["components"].append(hide_after("scoreCard", 2.5))
    succeed = panel("succeed", rect((560, 150), (0, -24), (0.5, 1)), [
        text("achievement", "", rect((520, 60), (0, 28)), 36), *marks], active=False)
    succeed["components"].append(hide_after("succeed", 3))
    root = {"name": "GlobalCanvas", "layer": "UI", "components": [
        canvas_component(100),
        {"type": "GlobalCanvas", "fields": {"Succeed": "succeed", "tAchievemt": "achievementText",
                                            "pScore": "score", "scoreBar": "scoreBarBar"}},
        {"type": "Progress", "id": "score", "fields": {"type": "Show", "sparkleList": [f"mark{i}" for i in range(5)]}}],
        "children": [succeed, bar]}
    write("assets/Resources/GlobalCanvas.template.json", {"object": root},
          "The game-wide overlay, kept across scene loads: what was achieved with its stars, and the running "
          "level's score for a moment after each scoring state.")


if __name__ == "__main__":
    launch()
    start_up()
    home()
    options()
    privacy_policy()
    game_chapter()
    game_over()
    level_hud()
    inventory()
    global_canvas()
