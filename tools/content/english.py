"""The English set: a twin of every picture that carries words, and English
bitmap fonts, beside the Chinese files.

The twin of "dir/name.png" is "dir/name-en.png" (a sheet frame "name.png"
gets a frame "name-en.png" in the same sheet); the game asks for the Chinese
name and its lookup finds the twin when English is chosen.

Twins are drawn by the Chinese picture's own painter while its words are
swapped for English ones (WORDS): `put_text` and `fit_size` of art.py look
the text up here, so the painters, their layout and any scale they take stay
the same.  A painter that spreads a word letter by letter (the shop tabs,
the game title) has an English painter of its own.  A painted word without
an English form stops the build.

The title's option switches (language, colour palette) and the banner that
holds them are drawn here too, in the style of the sound switch.

Nothing here needs Pillow at import time, so the content checks can read it.
"""

import contextlib
import re

import inventory

SUFFIX = "-en"

CJK = re.compile(r"[\u3000-\u9fff\uff00-\uffef]")

# Words painted on pictures, Chinese -> English.
WORDS = {
    # buttons
    "确定": "OK", "返回": "Back", "跳过": "Skip", "商店": "Shop", "重玩": "Replay", "继续": "Next",
    "退出": "Exit", "重来": "Restart", "离开": "Leave", "购买": "Buy", "进入": "Enter",
    "开始游戏": "Play", "更多游戏": "More games", "关于": "About", "帮助": "Help", "设置": "Settings",
    # play HUD and boards
    "提示": "Tip", "步数": "Steps", "时间": "Time", "清洁": "Clean", "关卡": "Stage",
    "开始！": "Go!", "过关": "CLEAR", "失败": "FAILED", "通过": "CLEAR", "机关开启！": "Gate open!",
    # result
    "过关啦！": "You did it!", "失败了…": "Failed…", "金币": "Coins", "得分": "Score",
    # pause
    "道具补给": "Item supply", "加步数": "+Steps", "加时间": "+Time",
    # shops
    "道具": "Items", "金币商店": "Coin shop", "道具商店": "Item shop", "9.5折": "-5%", "8折": "-20%",
    # chapters
    "我的家": "Home", "教室": "Classroom", "宿舍": "Dorm", "办公室": "Office", "敬请期待": "Coming soon",
    "更多关卡 敬请期待": "More stages coming soon",
    # title
    "开": "On", "关": "Off", "中文": "English", "普通": "Std", "色弱": "CB",
    # help and about pages
    "怎么玩": "How to play",
    "晃晃会自己往前走，遇到路口就停下来。": "Huang walks by himself and stops at every junction.",
    "点一下路口的方向，他就往那边走。": "Tap a side of the junction and he walks that way.",
    "每次停下来都会花掉一步，步数和时间用完就输了。": "Every stop costs a step. Run out of steps or time and you lose.",
    "走到出口，把离家出走的节操君找回来！": "Reach the exit and bring runaway Scruples home!",
    "收集与道具": "Goods and items",
    "路上的三个收集品能提高结算成绩。": "The three goods on the way raise your score.",
    "有的出口被锁住了，先去拿机关道具。": "Some exits are locked: fetch the mechanism item first.",
    "小心烟雾，用清洁道具可以清除它。": "Mind the smoke: the Clean item clears it away.",
    "提示、加步数、加时间、清洁，可在商店购买。": "Tip, +Steps, +Time and Clean are sold in the shop.",
    "制作人员": "Credits",
    "游戏设计：pelvar 小组": "Game design: the pelvar team",
    "美术：pelvar 小组": "Art: the pelvar team",
    "音乐音效：pelvar 小组": "Music and sound: the pelvar team",
    "感谢每一位帮晃晃找回节操君的你！": "Thanks to everyone who helps Huang find Scruples!",
    "点击继续": "Tap to go on", "点击返回": "Tap to go back",
}

# Painters that paint words, and when (some only on some frames).
def _paints_words(entry):
    p, a = entry["painter"], entry["args"]
    if p == "english":
        return False
    if p == "countdown":
        return a.get("index") == 4
    if p == "chapter_card":
        return a.get("chapter") == -1
    if p == "effect":
        return a.get("frame") == 4
    if p == "board":
        return bool(a.get("title"))
    return p in WORD_PAINTERS


# The option switches of the title's settings banner (96 x 80 like the sound
# switch) and a banner of the sound banner's style that holds two of them.
# The language switch shows the language in use: its English twin says
# "English".
OPTION_PICTURES = {
    "images/start/UIg_setting_banner_options.png": inventory.P("banner", 212, 96),
    "images/start/UIg_language.png": inventory.P("option_toggle", 96, 80, kind="language", on=True),
    "images/start/UIg_palette_standard.png": inventory.P("option_toggle", 96, 80, kind="palette", on=False),
    "images/start/UIg_palette_safe.png": inventory.P("option_toggle", 96, 80, kind="palette", on=True),
}


WORD_PAINTERS = {"option_toggle",
    "stamp", "level_plate", "item_button", "button", "result_board", "ribbon", "big_word", "pause_panel",
    "shop_panel", "tab", "badge", "title_plate", "game_title", "sound_toggle", "help_page",
}


def twin_name(path):
    dot = path.rfind(".")
    return path[:dot] + SUFFIX + path[dot:]


# Where one Chinese word needs another English one on a given picture.
WORDS_ON = {
    "images/pauseLayer/UIb_continue.png": {"继续": "Resume"},
    "images/pauseLayer/UIb_continue_click.png": {"继续": "Resume"},
}


def twin_entry(entry, path=None):
    return inventory.P("english", entry["w"], entry["h"], words_of=entry["painter"], args=entry["args"],
                       words=WORDS_ON.get(path, {}))


def pictures(chinese):
    """English twins of the pictures (path -> entry) that paint words."""
    return {twin_name(path): twin_entry(e, path) for path, e in sorted(chinese.items()) if _paints_words(e)}


def sheet_frames():
    """(sheet, twin frame name, entry) for every sheet frame that paints words."""
    out = []
    for sheet, frames in sorted(inventory.SHEETS.items()):
        for name, e in sorted(frames.items()):
            if _paints_words(e):
                out.append((sheet, twin_name(name), twin_entry(e)))
    return out


def add_sheet_frames():
    """Puts the twin frames into the inventory's sheets (once)."""
    for sheet, name, entry in sheet_frames():
        inventory.SHEETS[sheet].setdefault(name, entry)


# English bitmap fonts beside the Chinese ones: the same sizes and colours,
# holding printable ASCII and the few signs the English texts use.
FONT_SIGNS = "¥…×"


def fonts():
    return {twin_name(path): font for path, font in sorted(inventory.BM_FONTS.items())}


def font_characters():
    return "".join(sorted(set(chr(c) for c in range(0x20, 0x7F)) | set(FONT_SIGNS), key=ord))


# The coin-pack price ("¥2") in English: the yuan sign replaces 元.
ATLAS_TWINS = {"fonts/UI_store_coin_white_num.plist": "0123456789:¥"}


def atlas_fonts():
    return {twin_name(path): (chars, inventory.ATLAS_FONTS[path]) for path, chars in sorted(ATLAS_TWINS.items())}


def outputs():
    """Every path the English set adds to content/ (pictures aside)."""
    out = set()
    for f in fonts():
        out.update((f, f[:-len(".fnt")] + ".png"))
    for f in atlas_fonts():
        out.update((f, f[:-len(".plist")] + ".png"))
    return out


# ---------------------------------------------------------------- painting

_words_here = {}


def english(text):
    if not CJK.search(text):
        return text  # digits, signs, names in Latin letters
    if text in _words_here:
        return _words_here[text]
    if text not in WORDS:
        raise KeyError("no English for the painted words %r: add them to english.WORDS" % text)
    return WORDS[text]


@contextlib.contextmanager
def _english_words():
    import art
    put_text, fit_size = art.put_text, art.fit_size
    fitted = set()

    def fit_en(txt, size, max_w, stroke=0):
        en = english(txt)
        fitted.add(en)
        return fit_size(en, size, max_w, stroke)

    def put_en(cv, txt, size, cx, cy, *a, **k):
        en = english(txt)
        if en != txt and en not in fitted:
            # No room was measured for it: keep it within a third more than
            # the Chinese words took.
            zh = art.text_size(txt, size)
            size = fit_size(en, size, (zh[2] - zh[0]) * 1.35 + size * 0.5)
        put_text(cv, en, size, cx, cy, *a, **k)

    art.put_text, art.fit_size = put_en, fit_en
    try:
        yield
    finally:
        art.put_text, art.fit_size = put_text, fit_size


def p_english(w, h, words_of, args, words=None, **more):
    """`more`: whatever else the build hands every painter, passed on."""
    import art
    own = ENGLISH_PAINTERS.get(words_of)
    _words_here.clear()
    _words_here.update(words or {})
    with _english_words():
        return own(w, h, **args, **more) if own else art.PAINTERS[words_of](w, h, **args, **more)


def _en_tab(w, h, text, color, **more):
    """A shop tab with its word running down the tab, turned a quarter."""
    import art
    from PIL import Image
    cv = art.Canvas(w, h)
    cv.rrect((2, 4, w - 2, h - 2), 22, fill=(60, 30, 0, 60))
    art.gradient_rrect(cv, (2, 2, w - 2, h - 6), 22, art.lighter(color, 0.25), art.darker(color, 0.9),
                       outline=art.WHITE, width=3)
    word = english(text)
    strip = art.Canvas(h, w)
    art.put_text(strip, word, art.fit_size(word, 34, h - 30, 3), h / 2, w / 2 - 6, fill=art.WHITE, stroke=3,
                 stroke_fill=art.rgba(art.darker(color, 0.55)))
    turned = strip.img.rotate(-90, expand=True, resample=Image.BICUBIC)
    cv.img.alpha_composite(turned)
    return cv.done()


def _en_game_title(w, h, **more):
    """The title in English, in the Chinese title's colours and bounce."""
    import art
    cv = art.Canvas(w, h, 2)
    cols = [(255, 110, 90), (255, 180, 40), (90, 200, 100), (70, 160, 240), (190, 120, 240)]
    words = ["Find", "My", "Scruples"]
    size = 80
    while size > 20 and sum(art.text_size(wd, size, 8)[2] - art.text_size(wd, size, 8)[0] for wd in words) \
            + 10 * (len(words) - 1) > w - 30:
        size -= 1
    x = 15
    for i, word in enumerate(words):
        bb = art.text_size(word, size, 8)
        ww = bb[2] - bb[0]
        y = 76 + (10 if i % 2 else -6)
        art.put_text(cv, word, size, x + ww / 2 + 4, y + 6, fill=(90, 50, 20, 110), stroke=8,
                     stroke_fill=(90, 50, 20, 110))
        art.put_text(cv, word, size, x + ww / 2, y, fill=art.rgba(cols[i % len(cols)]), stroke=8,
                     stroke_fill=art.WHITE)
        x += ww + 10
    cv.rrect((120, 150, 340, 204), 27, fill=(255, 140, 60, 255), outline=art.WHITE, width=4)
    art.put_text(cv, "pelvar", 34, 230, 175, fill=art.WHITE)
    art.draw_mascot(cv, 400, 170, 30, "happy")
    return cv.done()


def p_option_toggle(w, h, kind, on, **more):
    """The sound switch's pill: an icon on the left, a word on the right."""
    import art
    cv = art.Canvas(w, h)
    col = (70, 150, 230) if kind == "language" else ((230, 150, 40) if on else (150, 150, 160))
    art.gradient_rrect(cv, (4, 4, w - 4, h - 4), (h - 8) / 2, art.lighter(col, 0.25), art.darker(col, 0.9),
                       outline=art.WHITE, width=3)
    if kind == "language":
        art.put_emoji(cv, "🌐", 20, w * 0.17, h / 2)
        word = "中文"
    else:
        # the play's pair of cue colours: stop above, hint below
        stop, hint = ((0, 114, 230), (255, 150, 0)) if on else ((0, 200, 0), (230, 0, 0))
        for cy, c in ((h / 2 - 11, stop), (h / 2 + 11, hint)):
            cv.circle(w * 0.28, cy, 9, fill=art.rgba(c), outline=art.WHITE, width=2)
        word = "色弱" if on else "普通"
    room = w * (0.7 if kind == "language" else 0.5)
    size = art.fit_size(word, 22, room, 2)
    art.put_text(cv, word, size, w * (0.6 if kind == "language" else 0.68), h / 2, fill=art.WHITE, stroke=2, stroke_fill=art.rgba(art.darker(col, 0.55)))
    return cv.done()


ENGLISH_PAINTERS = {"tab": _en_tab, "game_title": _en_game_title}


def prepare():
    """Before a build lists its jobs: the painter known, the twin frames in
    their sheets (so sheets are packed with them)."""
    register()
    add_sheet_frames()


def extra_jobs(pictures):
    """The option switches and the English pictures (added to `pictures`)
    and fonts as build jobs."""
    pictures.update(OPTION_PICTURES)
    twins = globals()["pictures"](pictures)
    pictures.update(twins)
    jobs = [("bmfont", path, font, font_characters()) for path, font in sorted(fonts().items())]
    jobs += [("atlas", path, layout, chars) for path, (chars, layout) in sorted(atlas_fonts().items())]
    jobs += [("picture", path, entry) for path, entry in sorted(twins.items())]
    jobs += [("picture", path, entry) for path, entry in sorted(OPTION_PICTURES.items())]
    return jobs


def register():
    """Makes the "english" painter known to art.paint."""
    import art
    art.PAINTERS.setdefault("english", p_english)
    art.PAINTERS.setdefault("option_toggle", p_option_toggle)
