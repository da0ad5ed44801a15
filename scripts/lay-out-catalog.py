#!/usr/bin/env python3
"""Lays out the level catalog and the mail box as scene and template files, with the helpers and the look of
scripts/lay-out-screens.py:

- assets/Scenes/Catalog.scene.json: a book of the levels, a leaf a level, turned by two arrows; the chosen level's
  score, a bookmark and a wash of colour that move with it, a meter of rapeseed flowers for the leaf that is open.
- assets/Resources/Catalog/Leaf.template.json, Level<i>.template.json: the book's leaf and the content of each.
- assets/Resources/UI/MailBox.template.json: the mail box a menu screen places: its button with the unread badge,
  the first-time hint and the panel with five lines a page, the open mail and its like button.
- assets/Scenes/MailBox.scene.json: the mail box as a screen of its own, opened.
Run from anywhere: scripts/lay-out-catalog.py
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("screens", os.path.join(HERE, "lay-out-screens.py"))
screens = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(screens)
rect, stretch, text, panel, group, call = screens.rect, screens.stretch, screens.text, screens.panel, screens.group, \
    screens.call
icon_button, text_button, score_bar = screens.icon_button, screens.text_button, screens.score_bar
INK, PAPER, HONEY, FONTS = screens.INK, screens.PAPER, screens.HONEY, screens.FONTS

LEVELS = [
    ("intro_task", "Sprites/Intro/Bedroom", 0.26),
    ("demo_task", "Sprites/Chapters/Demo", 0.78),
    ("spacecraft_task", "Sprites/Chapters/Spacecraft", 0.78),
]
# The wash behind the book for each level: the morning, the day, the night.
WASHES = [[0.98, 0.86, 0.74, 1], [0.80, 0.88, 0.76, 1], [0.62, 0.66, 0.82, 1]]
BOOK_ORDER = 1  # one sorting order for the whole book, so leaves and their contents sort by depth


def write(path, document, comment):
    full = os.path.join(screens.ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write("// " + comment + " Made by scripts/lay-out-catalog.py.\n")
        f.write(screens.dumps(document) + "\n")


def camera():
    """Far enough back that the leaves' depths (10 apart) stay in front of it."""
    c = screens.camera()
    c["position"] = [0, 0, -100]
    return c


def mesh_localization(id_):
    return {"type": "Localization", "id": id_, "fields": {"OnLanguageTrigger": [
        [{"target": id_, "method": "LocalizeTextMesh"}, {"target": id_, "method": "SetTextMeshFont", "text": font}]
        for font in FONTS]}}


def level_page(index, level, sprite, scale):
    """The content of leaf `index`: the chapter's picture, its title and the page number, right of the spine."""
    title = {"id": "title", "name": "Title", "position": [2.45, -0.75, -1], "components": [
        {"type": "TextMesh", "fields": {"text": "kChapterTitle_" + level, "font": "Fonts/DK Crayon Crumble",
                                        "fontSize": 38, "characterSize": 0.1, "color": INK,
                                        "sortingOrder": BOOK_ORDER}},
        mesh_localization("titleLocalization")]}
    number = {"name": "Number", "position": [4.3, 2.35, -1], "components": [
        {"type": "TextMesh", "fields": {"text": f"{index + 1} / {len(LEVELS)}", "font": "Fonts/DK Crayon Crumble",
                                        "fontSize": 32, "characterSize": 0.1, "color": INK,
                                        "sortingOrder": BOOK_ORDER}}]}
    picture = {"name": "Picture", "position": [2.45, 0.8, -1], "scale": [scale, scale, 1], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": sprite, "sortingOrder": BOOK_ORDER}}]}
    write(f"assets/Resources/Catalog/Level{index}.template.json",
          {"object": {"name": f"Level{index}", "children": [picture, title, number]}},
          f"The catalog book's leaf of level {index} ({level}): its chapter picture, title and page number.")


def leaf():
    root = {"name": "Leaf", "components": [{"type": "Page", "fields": {"front": "front", "back": "back"}}],
            "children": [
                {"id": "front", "name": "Front", "components": [
                    {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Catalog/Leaf", "sortingOrder": BOOK_ORDER}}]},
                {"id": "back", "name": "Back", "active": False, "components": [
                    {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Catalog/LeafBack",
                                                          "sortingOrder": BOOK_ORDER}}]}]}
    write("assets/Resources/Catalog/Leaf.template.json", {"object": root},
          "One leaf of the catalog book: its paper front, which holds the leaf's content, and its back, shown while it "
          "lies turned over. Its spine is its origin.")


def marks_saver():
    """One snapshot a level: where the bookmark hangs and the colour of the wash."""
    savers = []
    for i, color in enumerate(WASHES):
        savers.append({"name": f"level{i}",
                       "transformEntries": [{"transform": "bookmark", "parent": "book",
                                             "localPosition": [0.9 + 1.6 * i, 2.95, -45], "localRotation": [0, 0, 0],
                                             "localScale": [1, 1, 1]}],
                       "rendererEntries": [{"componentRenderer": "washRenderer", "enabled": True,
                                            "sprite": "Sprites/Catalog/Wash", "color": color}]})
    return {"type": "PropertiesSaver", "id": "marks", "fields": {"saverList": savers}}


def catalog():
    for i, level in enumerate(LEVELS):
        level_page(i, *level)
    leaf()
    wash = {"name": "Wash", "position": [0, 0, 50], "scale": [220, 95, 1], "components": [
        {"type": "SpriteRenderer", "id": "washRenderer", "fields": {
            "sprite": "Sprites/Catalog/Wash", "color": WASHES[0], "sortingOrder": 0}}]}
    book = {"id": "book", "name": "Book", "position": [0, -0.1, 0], "scale": [0.75, 0.75, 1], "components": [
        {"type": "Book", "id": "bookBook", "fields": {
            "pageTemplate": "Catalog/Leaf", "pages": "pages", "flipDuration": 0.4,
            "papers": [f"Catalog/Level{i}" for i in range(len(LEVELS))], "PageTriggerList": "pageMarks"}},
        {"type": "ListEventTrigger", "id": "pageMarks", "fields": {
            "description": "After each turn: the meter shows how far into the book the open leaf is.",
            "presetList": [[call("meter", "AssignProgress", int=i + 1)] for i in range(len(LEVELS))]}}],
        "children": [
            {"name": "Base", "position": [0, 0, 40], "components": [
                {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Catalog/BookBase",
                                                      "sortingOrder": BOOK_ORDER}}]},
            {"id": "pages", "name": "Pages", "position": [0, 0, 0]},
            {"id": "bookmark", "name": "Bookmark", "position": [0.9, 2.95, -45], "components": [
                {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Catalog/Bookmark",
                                                      "sortingOrder": BOOK_ORDER}}]}]}
    marks = [{"id": f"mark{i}", "name": f"Mark{i}", "components": [
        rect((56, 56), (-64 + 64 * i, 0)), {"type": "Image", "fields": {"sprite": "Sprites/Catalog/Rapeseed"}},
        {"type": "Animator", "fields": {"controller": "Animations/Rapeseed"}},
        {"type": "AnimatorEventTrigger"}]} for i in range(len(LEVELS))]
    meter = group("meterMarks", rect((240, 64), (0, -78), (0.5, 1)), marks)
    meter["components"].append({"type": "RapeseedProgress", "id": "meter", "fields": {
        "repeseedList": [f"mark{i}" for i in range(len(LEVELS))], "progress": "meterMarks", "max": len(LEVELS)}})
    screen = {"type": "Catalog", "id": "catalog", "fields": {
        "progressBar": "scoreBarBar", "bgnRight": "right", "bgnLeft": "left", "book": "bookBook"}}
    step = {"type": "GameObjectAction", "fields": {
        "actionList": [{"type": "LerpTo", "floatVar": 0.4, "intVar1": 0, "intVar2": 1, "propertiesSaver": "marks"}],
        "OnActionBegan": [call("catalog", "AnimationBegan")], "OnActionStop": [call("catalog", "AnimationEnded")]}}
    ui = {"name": "Screen", "layer": "UI", "components": [screens.canvas_component(), screen, step, marks_saver()],
          "children": [
              text("title", "kCatalogTitle", rect((900, 72), (0, -24), (0.5, 1)), 44),
              meter,
              icon_button("left", "PreviousIcon", rect((96, 96), (24, 20), (0, 0.5)),
                          [call("bookBook", "OnPrevious"), call("catalog", "LeftClicked")]),
              icon_button("right", "NextIcon", rect((96, 96), (-24, 20), (1, 0.5)),
                          [call("bookBook", "OnNext"), call("catalog", "RightClicked")]),
              # The score on a paper card flush with the left edge, where the bar's paper cover matches it.
              panel("scoreCard", rect((900, 80), (-24, 20), (0, 0)), [
                  score_bar("scoreBar", rect((500, 48), (264, 0), (0, 0.5)), active=False, cover="#FFFAF0"),
                  text("progressLabel", "kProgress", rect((200, 48), (48, 0), (0, 0.5)), 32, "MiddleRight")]),
              # On the open leaf, below the chapter's title, so it stays on the book at every width.
              text_button("play", "kPlay", rect((220, 80), (184, -160)), [call("catalog", "OnPlay")]),
              icon_button("home", "HomeIcon", rect((96, 96), (24, -24), (0, 1)), [call("catalog", "OnHome")])]}
    write("assets/Scenes/Catalog.scene.json", {"objects": [camera(), wash, book, ui]},
          "The level catalog: a book of the levels turned by the arrows, the chosen level's score and a way into it.")


def mail_line(i):
    """Line i of the list: the mail's date, the selection bar behind it and the unread dot."""
    return {"id": f"line{i}", "name": f"Line{i}", "components": [
        rect((300, 64), (0, 144 - 72 * i)),
        {"type": "Image", "fields": {"sprite": "Sprites/UI/Panel", "type": "Sliced", "border": [32, 32, 32, 32],
                                     "color": "#FFFAF0"}},
        {"type": "Button", "fields": {"onClick": [call("email", "SelectedItem", component=f"line{i}Item")]}},
        {"type": "EmailItem", "id": f"line{i}Item", "fields": {
            "date": f"line{i}DateText", "strike": f"line{i}Strike", "unread": f"line{i}Unread"}}],
        "children": [
            {"id": f"line{i}Strike", "name": "Strike", "active": False, "components": [
                stretch(), {"type": "Image", "fields": {"sprite": "Sprites/UI/Panel", "type": "Sliced",
                                                        "border": [32, 32, 32, 32], "color": HONEY,
                                                        "raycastTarget": False}}]},
            {"id": f"line{i}Date", "name": "Date", "components": [
                rect((220, 56), (24, 0)),
                {"type": "Text", "id": f"line{i}DateText", "fields": {
                    "text": "", "font": "Fonts/XiaolaiSC-Regular", "fontSize": 30, "color": INK,
                    "alignment": "MiddleLeft", "raycastTarget": False}}]},
            {"id": f"line{i}Unread", "name": "Unread", "components": [
                rect((24, 24), (-24, 0), (1, 0.5)),
                {"type": "Image", "fields": {"sprite": "Sprites/UI/UnreadDot", "raycastTarget": False}}]}]}


def mail_box():
    email = {"type": "Email", "id": "email", "fields": {
        "itemlist": [f"line{i}Item" for i in range(5)], "btnNext": "nextPage", "btnPrevious": "previousPage",
        "tContent": "contentText", "tDate": "dateText", "tLikeCount": "likeCountText", "btnLike": "likeClick",
        "objUnreadCount": "badge", "tUnreadCount": "badgeCountText", "tutorial": "tutorial",
        "rtContent": "contentBox"}}
    badge = {"id": "badge", "name": "Badge", "active": False, "components": [
        rect((40, 40), (-4, -4), (1, 1)), {"type": "Image", "fields": {"sprite": "Sprites/UI/UnreadDot",
                                                                     "raycastTarget": False}}],
        "children": [{"id": "badgeCount", "name": "Count", "components": [
            stretch(), {"type": "Text", "id": "badgeCountText", "fields": {
                "text": "", "font": "Fonts/DK Crayon Crumble", "fontSize": 26, "color": [1, 1, 1, 1],
                "alignment": "MiddleCenter", "raycastTarget": False}}]}]}
    button = icon_button("mailButton", "MailIcon", rect((96, 96), (-32, -32), (1, 1)),
                         [call("mailPanel", "SetActive", flag=True), call("tutorial", "SetActive", flag=False)])
    button["children"] = [badge]
    content = panel("contentPanel", rect((480, 400), (190, -20)), [
        text("date", "", rect((300, 48), (28, -20), (0, 1)), 30, "MiddleLeft"),
        {"id": "contentBox", "name": "ContentBox", "components": [rect((430, 200), (0, -76), (0.5, 1), (0.5, 1))],
         "children": [text("content", "", stretch(), 30, "UpperLeft")]},
        # The like button goes once the mail is liked; the small filled heart beside the count stays.
        {"id": "like", "name": "Like", "components": [rect((88, 88), (-176, 24), (1, 0))], "children": [
            {"name": "Heart", "components": [
                stretch(), {"type": "Image", "fields": {"sprite": "Sprites/UI/LikeIcon"}},
                {"type": "Button", "id": "likeClick", "fields": {"onClick": [call("email", "OnLikeClicked")]}}]}]},
        {"name": "Likes", "components": [rect((40, 40), (-92, 48), (1, 0)), {"type": "Image", "fields": {
            "sprite": "Sprites/UI/LikedIcon", "raycastTarget": False}}]},
        text("likeCount", "0", rect((72, 56), (-16, 40), (1, 0)), 32, "MiddleLeft")])
    for child in content["children"]:
        if child.get("id") in ("date", "content", "likeCount"):
            # Mail texts come from the service in Simplified Chinese: its font, and no table look-up.
            for c in child["components"]:
                if c["type"] == "Text":
                    c["fields"]["font"] = "Fonts/XiaolaiSC-Regular"
            child["components"] = [c for c in child["components"] if c["type"] != "Localization"]
    for child in content["children"][1]["children"]:
        child["components"] = [c for c in child["components"] if c["type"] != "Localization"]
        for c in child["components"]:
            if c["type"] == "Text":
                c["fields"]["font"] = "Fonts/XiaolaiSC-Regular"
    list_panel = panel("listPanel", rect((340, 400), (-250, -20)), [mail_line(i) for i in range(5)])
    pages = [
        icon_button("previousPage", "PreviousIcon", rect((72, 72), (-340, -252)), [call("email", "PreviousPage")],
                    active=False),
        icon_button("nextPage", "NextIcon", rect((72, 72), (-160, -252)), [call("email", "NextPage")], active=False)]
    mail_panel = panel("mailPanel", rect((880, 580), (0, -50)), [
        text("mailTitle", "kMailTitle", rect((600, 64), (0, -12), (0.5, 1)), 40),
        list_panel, content, *pages,
        icon_button("closeMail", "CloseIcon", rect((80, 80), (-12, -12), (1, 1)),
                    [call("mailPanel", "SetActive", flag=False)])], active=False)
    tutorial = panel("tutorial", rect((360, 90), (-140, -40), (1, 1), (1, 1)), [
        text("tutorialNote", "kMailTutorial", stretch(), 28)], active=False)
    root = {"name": "MailBox", "components": [stretch(), email], "children": [button, tutorial, mail_panel]}
    write("assets/Resources/UI/MailBox.template.json", {"object": root},
          "The mail box a menu screen places (\"template\": \"UI/MailBox\"; \"mailPanel\" opens it): its button in the "
          "upper-right corner with the unread badge, the first-time hint and the panel of mails. In a language other "
          "than Simplified Chinese it hides itself.")
    opener = {"type": "ListEventTrigger", "fields": {
        "description": "Opens the mail box's panel when the screen starts.",
        "OnStartTrigger": [call("mailPanel", "SetActive", flag=True), call("tutorial", "SetActive", flag=False)]}}
    ui = {"name": "Screen", "layer": "UI", "components": [screens.canvas_component(), opener], "children": [
        text("note", "kMailOnlyChinese", rect((900, 120)), 36),
        {"template": "UI/MailBox"},
        icon_button("home", "HomeIcon", rect((96, 96), (24, -24), (0, 1)), [call("email", "GotoHome")])]}
    write("assets/Scenes/MailBox.scene.json", {"objects": [screens.camera(), ui]},
          "The mail box as a screen of its own; the home screen places the same template. The note shows where the "
          "mail box hides itself, in English and Traditional Chinese.")


if __name__ == "__main__":
    catalog()
    mail_box()
