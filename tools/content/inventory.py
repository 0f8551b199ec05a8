"""Everything the game reads from content/, as data.

Each picture is drawn at one pixel per point of the 960 x 640 design area.
The sizes below come from the screens' layout numbers (positions, spacing,
the 80-point maze cell), so that the screens compose: a comment names the
layout figure a size is taken from where it is not obvious.

Entries name a painter (a function of art.py) and its arguments.  Nothing in
this module needs Pillow, so the content check can read it too.
"""

# ---------------------------------------------------------------- chapters

CELL = 80  # the maze cell edge in points

# Big level index 0..3: folder number, two-letter code of the selection
# screens, theme name used by the painters, and a palette.
CHAPTERS = [
    {"b": 1, "code": "ho", "theme": "home", "title": "我的家",
     "main": (255, 153, 102), "light": (255, 228, 196), "dark": (168, 84, 44),
     "floor": (196, 134, 84), "floor2": (178, 118, 70), "tune": "bgm_home"},
    {"b": 2, "code": "cl", "theme": "classroom", "title": "教室",
     "main": (96, 186, 112), "light": (214, 240, 200), "dark": (44, 110, 60),
     "floor": (146, 136, 116), "floor2": (132, 122, 104), "tune": "bgm_school"},
    {"b": 3, "code": "dr", "theme": "dormitory", "title": "宿舍",
     "main": (160, 120, 220), "light": (232, 220, 250), "dark": (90, 60, 140),
     "floor": (136, 112, 168), "floor2": (122, 98, 154), "tune": "bgm_dormitory"},
    {"b": 4, "code": "of", "theme": "office", "title": "办公室",
     "main": (80, 150, 220), "light": (210, 230, 250), "dark": (40, 80, 140),
     "floor": (104, 128, 156), "floor2": (92, 114, 142), "tune": "bgm_job"},
]

# Collectible of each stage (big level index, stage 1..9) and the emoji that
# draws it.  Silhouettes add "_unknow" (4-9 is spelled "UIb_mone_unknow").
COLLECTIBLES = [
    [("potato", "🥔"), ("watch", "⌚"), ("sun", "☀"), ("noodles", "🍜"), ("mirror", "🪞"),
     ("strawberry", "🍓"), ("kaojuan78", "📝"), ("magnifier", "🔍"), ("Tetris", "🧱")],
    [("book", "📖"), ("wow", "🎮"), ("redflower", "🌺"), ("mianao", "🧥"), ("tree", "🌳"),
     ("people", "👫"), ("mop", "🧹"), ("paper", "📄"), ("huoguo", "🍲")],
    [("microphone", "🎤"), ("cigarette", "🚬"), ("fengnong", "🐝"), ("xianyadan", "🥚"),
     ("math", "📐"), ("pillow", "🛏"), ("nightcap", "🧢"), ("spring", "🌀"), ("durex", "🎈")],
    [("resume", "📋"), ("calendar", "📅"), ("cup", "☕"), ("hamburger", "🍔"), ("note", "🗒"),
     ("carrot", "🥕"), ("lipstick", "💄"), ("card", "💳"), ("money", "💰")],
]

# Chapter-card marks: the UIh_ twin of each collectible, except these names.
MARK_NAME_EXCEPTIONS = {(0, 8): "UId_Tetris.png", (1, 7): "UId_paper.png", (3, 7): "UId_card.png"}

# Mechanism item of a stage: (big index, stage) -> (item name, emoji).
MECHANISMS = {
    (0, 4): ("thermos", "🫖"), (0, 6): ("durian", "🍈"), (0, 7): ("redpen", "🖍"),
    (0, 8): ("switch", "🔌"), (0, 9): ("redstick", "🪄"), (1, 5): ("chainsaw", "🪚"),
    (1, 9): ("30yuan", "💴"), (2, 1): ("sock", "🧦"), (2, 2): ("lighter", "🔥"),
    (2, 3): ("jiyou", "🛢"), (2, 4): ("showerhead", "🚿"), (2, 6): ("bed", "🛏"),
    (2, 7): ("gong", "🔔"), (2, 8): ("mattress", "🛌"), (3, 4): ("mcdonald's", "🍟"),
    (3, 6): ("rabbitstatue", "🐇"), (3, 7): ("compact", "👛"), (3, 9): ("bowl", "🥣"),
}

# Scenery S1..S12 of each chapter (non-path cells), as emoji on a rug.
SCENERY = {
    "home": ["🛋", "📺", "🪴", "🧸", "🚪", "🖼", "🪑", "🛁", "🧺", "🍽", "🕰", "🐱"],
    "classroom": ["📚", "✏", "🖊", "📏", "🌍", "🎒", "🔬", "🎨", "📎", "🏀", "🪑", "🧪"],
    "dormitory": ["🛏", "🎸", "💻", "🍜", "🧦", "🎧", "🪥", "🧴", "🥤", "🎲", "🧳", "🕹"],
    "office": ["🖥", "🖨", "📠", "☎", "🗂", "📊", "🪴", "☕", "🗄", "📌", "💼", "⏰"],
}

# ---------------------------------------------------------------- helpers


def collectible_picture(a, s):
    return "UIb_%s.png" % COLLECTIBLES[a][s - 1][0]


def collectible_silhouette(a, s):
    if (a, s) == (3, 9):
        return "UIb_mone_unknow.png"
    return "UIb_%s_unknow.png" % COLLECTIBLES[a][s - 1][0]


def mark_frame(a, s):
    return MARK_NAME_EXCEPTIONS.get((a, s - 1), "UIh_%s.png" % COLLECTIBLES[a][s - 1][0])


def effect_base(item):
    return "UIb_%s_effect" % item


def exit_frame(a, tag, door):
    return "pedos%d_%d_%d.png" % (a, tag, door)


def P(painter, w, h, **args):
    """One picture: the painter of art.py that draws it, its size, arguments."""
    return {"painter": painter, "w": w, "h": h, "args": args}


# ---------------------------------------------------------------- sheets
# A sheet is (.plist path) -> {frame name: picture}.

SHEETS = {}


def _map_sheet(a):
    ch = CHAPTERS[a]
    frames = {}
    pieces = {0: (4, 8, 16), 1: (2, 8, 16), 2: (2, 4, 16), 3: (2, 4, 8)}
    for side, bits in pieces.items():
        for bit in bits:
            frames["%s%d.png" % ("ABCD"[side], bit)] = P("arrow_piece", CELL, CELL, side=side, bit=bit)
    for i in range(1, 9):
        frames["CH%d.png" % i] = P("hero", CELL, CELL, frame=i)
    for tag in range(4):
        for door in range(4):
            frames[exit_frame(a, tag, door)] = P("exit", CELL, CELL, chapter=a, tag=tag, door=door)
    # The exit shows this frame until it is oriented, on every chapter.
    frames.setdefault(exit_frame(0, 1, 0), P("exit", CELL, CELL, chapter=0, tag=1, door=0))
    frames["UIb_arrow.png"] = P("start_arrow", 60, 60)
    for i in range(1, 5):
        frames["UIb_daojishi%02d.png" % i] = P("countdown", 560 if i == 4 else 300, 294, index=i)
    frames["S0.png"] = P("wall", CELL, CELL, chapter=a)
    for i in range(1, 13):
        frames["S%d.png" % i] = P("scenery", CELL, CELL, chapter=a, index=i,
                                  emoji=SCENERY[ch["theme"]][i - 1])
    # The play-only frames of the title's sheets too, so that a play has all
    # it draws from its own sheet.  Leaving a play drops this sheet's names
    # from the frame cache; the next play loads them again, and none of these
    # is drawn outside a play.
    goods = _goods_frames()
    for s in range(1, 10):
        for name in (collectible_picture(a, s), collectible_silhouette(a, s)):
            frames[name] = goods[name]
        if (a, s) in MECHANISMS:
            name = "UIb_%s.png" % MECHANISMS[(a, s)][0]
            frames[name] = goods[name]
    for name in ("UIb_spray.png", "UIb_time_bomb_effect.png", "UIb_dianwo01.png", "UIb_dianwo02.png",
                 "UIb_click01.png"):
        frames[name] = goods[name]
    frames.update(_stamp_frames())
    return frames


def _stamp_frames():
    return {"UIf_word_pass_big.png": P("stamp", 300, 180, text="过关", good=True),
            "UIf_word_fail_big.png": P("stamp", 300, 180, text="失败", good=False)}


def _goods_frames():
    frames = {}
    for a in range(4):
        for s in range(1, 10):
            emoji = COLLECTIBLES[a][s - 1][1]
            frames[collectible_picture(a, s)] = P("goods", 60, 60, emoji=emoji, chapter=a)
            frames[collectible_silhouette(a, s)] = P("goods", 60, 60, emoji=emoji, chapter=a, silhouette=True)
    # 4-9's regular silhouette name too, should the code ever build it by rule.
    frames["UIb_money_unknow.png"] = frames["UIb_mone_unknow.png"]
    for (a, s), (item, emoji) in sorted(MECHANISMS.items()):
        frames["UIb_%s.png" % item] = P("goods", 60, 60, emoji=emoji, chapter=a, mechanism=True)
    frames["UIb_spray.png"] = P("goods", 60, 60, emoji="💨", chapter=0, smoke=True)
    frames["UIb_time_bomb_effect.png"] = P("smoke_puff", 110, 110)
    # The hand that invites a tap (item pointers and the tutorial bubble);
    # 80 tall: the bubble puts it 80 points below the top of its hole.
    frames["UIb_dianwo01.png"] = P("hand", 64, 80, pressed=False)
    frames["UIb_dianwo02.png"] = P("hand", 64, 80, pressed=True)
    frames["UIb_click01.png"] = P("hand", 64, 80, pressed=False)
    return frames


SHEETS["images/test/sprites.plist"] = _goods_frames()
for _a in range(4):
    SHEETS["images/test/%d/map.plist" % (_a + 1)] = _map_sheet(_a)

SHEETS["images/test/map_door.plist"] = {
    exit_frame(a, tag, door): P("exit", CELL, CELL, chapter=a, tag=tag, door=door)
    for a in range(4) for tag in range(4) for door in range(4)
}

SHEETS["images/test/startandend.plist"] = dict(
    [("UIb_arrow.png", P("start_arrow", 60, 60)), ("UIf_coin.png", P("coin", 40, 40))]
    + sorted(_stamp_frames().items())
    + [("UIb_daojishi%02d.png" % i, P("countdown", 560 if i == 4 else 300, 294, index=i)) for i in range(1, 5)]
)


def _choose_sheet():
    # Chapter cards: 438 wide (the list centres them with (W - 438r) / 2) and
    # 324 high (the list view's height).  Marks sit at fixed points on them.
    frames = {}
    for a, card in enumerate(["UIh_home_customs.png", "UIh_classroom_customs.png",
                              "UIh_dormitory_customs.png", "UIh_office_customs.png"]):
        frames[card] = P("chapter_card", 438, 324, chapter=a)
    frames["UIh_more_customs.png"] = P("chapter_card", 438, 324, chapter=-1)
    for a in range(4):
        for s in range(1, 10):
            frames[mark_frame(a, s)] = P("mark", 44, 44, emoji=COLLECTIBLES[a][s - 1][1])
    return frames


SHEETS["images/modeSelect/UIh_choose.plist"] = _choose_sheet()

# The house on the title screen and the falling mascot.
SHEETS["images/start/UIg_caonima.plist"] = {
    "UIg_background_house0%d.png" % i: P("house", 420, 330, frame=i) for i in range(1, 7)
}
SHEETS["images/start/UIg_jiecaojun.plist"] = dict(
    [("UIg_background_jiecao0%d.png" % i, P("ball", 100, 130, frame=i)) for i in range(1, 5)]
    + [("UIg_background_jiecao_die00.png", P("ball", 100, 130, frame=0, knocked=1)),
       ("UIg_background_jiecao_die.png", P("ball", 100, 130, frame=0, knocked=2))]
)

# Mechanism effects: four frames of 498 x 290 (the play centres them in a
# 498 x 290 box over the 570 x 344 backdrop).
for (_a, _s), (_item, _emoji) in sorted(MECHANISMS.items()):
    _base = effect_base(_item)
    SHEETS["images/effects/%s.plist" % _base] = {
        "%s%02d.png" % (_base, i): P("effect", 498, 290, emoji=_emoji, frame=i, chapter=_a)
        for i in range(1, 5)
    }

# ---------------------------------------------------------------- pictures

PICTURES = {}


def pic(path, painter, w, h, **args):
    PICTURES[path] = P(painter, w, h, **args)


def button(path, w, h, text, color, **more):
    """A button's normal and pressed pictures (path and path with _click)."""
    pic(path, "button", w, h, text=text, color=color, state="normal", **more)
    pic(path.replace(".png", "_click.png"), "button", w, h, text=text, color=color, state="pressed", **more)


ORANGE = (255, 150, 60)
GREEN = (90, 190, 90)
BLUE = (70, 150, 230)
RED = (235, 90, 80)
PURPLE = (160, 110, 220)
YELLOW = (250, 200, 50)
BROWN = (150, 95, 55)

# --- play: backgrounds, HUD (the top band is 70 points high; the item bar
# holds four 96 x 74 buttons 112 apart: the tutorial's hole over the tip
# button is (22, 6, 96, 74)).
for _a, _ch in enumerate(CHAPTERS):
    pic("images/test/%d/map_bg.png" % _ch["b"], "floor", 480, 320, chapter=_a)
    # Bars repeat every 480 points unscaled, so one bar spans the design width.
    pic("images/mapLayer/UIb_top%s.png" % ("" if _a == 0 else "%02d" % (_a + 1)), "top_bar", 960, 70, chapter=_a)
    pic("images/mapLayer/UIb_level%s.png" % ("" if _a == 0 else "%02d" % (_a + 1)), "level_plate", 150, 58, chapter=_a)

pic("images/mapLayer/UIb_pause.png", "round_icon", 58, 58, icon="pause", color=ORANGE)
pic("images/mapLayer/UIb_playtime.png", "hud_icon", 48, 48, emoji="⏱")
pic("images/mapLayer/UIb_step_number.png", "hud_icon", 48, 48, emoji="👣")
pic("images/mapLayer/UIb_tip.png", "item_button", 96, 74, emoji="🧭", text="提示", color=ORANGE)
pic("images/mapLayer/UIb_step.png", "item_button", 96, 74, emoji="👣", text="步数", color=GREEN)
pic("images/mapLayer/UIb_time.png", "item_button", 96, 74, emoji="⏰", text="时间", color=BLUE)
pic("images/mapLayer/UIb_clean.png", "item_button", 96, 74, emoji="🧹", text="清洁", color=PURPLE)
pic("images/mapLayer/UIb_time_over.png", "warning", 240, 160)
# The mechanism show's backdrop, 570 x 344 (centred with (W - 570r) / 2).
pic("images/test/UIb_background00.png", "backdrop", 570, 344)

# --- tutorial boards: the board is 612 x 176, the face sits at (30, 35)
# and the text starts 144 points in.
pic("images/mapLayer/UIe_teacher01.png", "board", 612, 176, fill=(255, 250, 235), border=(240, 160, 70), radius=30)
pic("images/mapLayer/UIe_teacher02.png", "pointer", 56, 44)
for _mood in ("normal", "sangqi", "deyi", "dengyan"):
    pic("images/mapLayer/UIe_%s.png" % _mood, "face", 100, 100, mood=_mood)
# Message popup: frame at (192, 176), button at (588, 218), text band from
# 180 to 340 points below the top, starting at x 248.
pic("images/mapLayer/UIe_tishiframe.png", "board", 576, 300, fill=(255, 250, 235), border=(240, 160, 70), radius=30, title="提示")
button("images/mapLayer/UIe_enter.png", 132, 56, "确定", GREEN)

# --- dialogue: the box is 880 x 216 (the text starts at 0.0568 of its
# width, its middle at 0.0787 of its height); roles stand on it at y 236.
pic("images/conversation/UIb_dialogue.png", "board", 880, 216, fill=(255, 252, 240), border=(120, 80, 50), radius=36, tail=True)
button("images/conversation/UIb_back.png", 120, 56, "返回", BLUE)
button("images/conversation/UIb_skip.png", 120, 56, "跳过", ORANGE)

# --- result overlay: design box 960 x 640, top-left points.  The board
# spans (120, 40)..(840, 520); heading at (130, 34), word at (356, 100),
# stars 86 apart at y 190, coins and score at y 308; buttons 176 wide at
# x 82, 306, 482 and 692 from the bottom edge 22.
pic("images/completeLayer/UIf_background_tip.png", "result_board", 720, 480)
pic("images/completeLayer/UIf_head_pass.png", "ribbon", 700, 64, text="关卡", good=True)
pic("images/completeLayer/UIf_head_fail.png", "ribbon", 700, 64, text="关卡", good=False)
pic("images/completeLayer/UIf_word_pass.png", "big_word", 260, 72, text="过关啦！", color=(255, 170, 40))
pic("images/completeLayer/UIf_word_fail.png", "big_word", 260, 72, text="失败了…", color=(130, 140, 170))
pic("images/completeLayer/UIf_star.png", "star", 80, 80)
pic("images/completeLayer/UIf_love_half.png", "heart", 80, 80, half=True)
pic("images/completeLayer/UIf_love_full.png", "heart", 80, 80, half=False)
pic("images/completeLayer/UIf_coin.png", "coin", 40, 40)
button("images/completeLayer/UIf_store.png", 168, 76, "商店", PURPLE)
button("images/completeLayer/UIf_replay.png", 168, 76, "重玩", BLUE)
button("images/completeLayer/UIf_continue.png", 168, 76, "继续", GREEN)
pic("images/completeLayer/UIf_continue_hui.png", "button", 168, 76, text="继续", color=GREEN, state="disabled")
button("images/completeLayer/UIf_exit.png", 168, 76, "退出", RED)

# --- pause overlay: left part 738 wide, right part 222 (xS = 0.76875 W);
# the item panel at (22, 10) holds four columns 158 apart with buy buttons
# 124 x 40 at y 254 and prices above them; exit buttons 176 x 110.
pic("images/pauseLayer/UIb_background_left.png", "pause_back", 738, 640, side="left")
pic("images/pauseLayer/UIb_background_right.png", "pause_back", 222, 640, side="right")
pic("images/pauseLayer/UIb_triangle.png", "triangle", 24, 40)
pic("images/pauseLayer/UIb_money.png", "coin_icon", 60, 60)
pic("images/pauseLayer/UIb_little_all.png", "item_strip", 370, 60, step=92, count_gap=64)
pic("images/pauseLayer/UIb_store_all.png", "pause_panel", 700, 500)
pic("images/pauseLayer/UIb_pause_laugh.png", "face", 120, 120, mood="laugh")
button("images/pauseLayer/UIb_continue.png", 176, 110, "继续", GREEN, big=True)
button("images/pauseLayer/UIb_restart.png", 176, 110, "重来", BLUE, big=True)
button("images/pauseLayer/UIb_exit_level.png", 176, 110, "离开", RED, big=True)
button("images/pauseLayer/UIb_buy.png", 124, 40, "购买", ORANGE)

# --- shops: top bar 960 x 100 above y 540, lower area 960 x 540; panel at
# (28, 14) 832 x 520 with the list view (780 x 400) at (56, 70); tabs at the
# right; rows 780 x 152 with a 780 x 140 frame, a 160 x 128 picture and a
# 128 x 58 buy button at (640, 6).
pic("images/shopLayer/UIc_store_top.png", "shop_band", 960, 100, top=True)
pic("images/shopLayer/UIc_store_down.png", "shop_band", 960, 540, top=False)
pic("images/shopLayer/UIb_triangle.png", "triangle", 24, 40, down=True)
pic("images/shopLayer/UIc_store_little.png", "item_strip", 420, 60, step=104, count_gap=66)
button("images/shopLayer/UIc_store_back.png", 120, 56, "返回", BLUE)
pic("images/shopLayer/UIc_item_store.png", "shop_panel", 832, 520, gold=False)
pic("images/shopLayer/UIc_gold_store.png", "shop_panel", 832, 520, gold=True)
pic("images/shopLayer/UIc_item_store_tag.png", "tab", 100, 170, text="道具", color=ORANGE)
pic("images/shopLayer/UIc_gold_store_tag.png", "tab", 100, 170, text="金币", color=YELLOW)
pic("images/shopLayer/UIc_store_frame.png", "row_frame", 780, 140, gold=False)
pic("images/shopLayer/UIc_store_rmb_frame.png", "row_frame", 780, 140, gold=True)
pic("images/shopLayer/UIc_item_store_buy.png", "button", 128, 58, text="购买", color=ORANGE, state="normal")
pic("images/shopLayer/UIc_item_store_buy_click.png", "button", 128, 58, text="购买", color=ORANGE, state="pressed")
pic("images/shopLayer/UIc_gold_store_buy.png", "button", 128, 58, text="购买", color=GREEN, state="normal")
pic("images/shopLayer/UIc_gold_store_buy_click.png", "button", 128, 58, text="购买", color=GREEN, state="pressed")
pic("images/shopLayer/UIb_dang.png", "shop_item", 160, 128, emoji="🧭", color=ORANGE)
pic("images/shopLayer/UIb_feet.png", "shop_item", 160, 128, emoji="👣", color=GREEN)
pic("images/shopLayer/UIb_time_expand.png", "shop_item", 160, 128, emoji="⏰", color=BLUE)
pic("images/shopLayer/UIb_homemaking.png", "shop_item", 160, 128, emoji="🧹", color=PURPLE)
pic("images/shopLayer/UIc_gold_3000.png", "coin_pack", 160, 128, coins=1)
pic("images/shopLayer/UIc_gold_6300.png", "coin_pack", 160, 128, coins=2)
pic("images/shopLayer/UIc_gold_15750.png", "coin_pack", 160, 128, coins=3)
pic("images/shopLayer/UIc_gold_95.png", "badge", 70, 70, text="9.5折")
pic("images/shopLayer/UIc_gold_8.png", "badge", 70, 70, text="8折")

# --- chapter selection: background 960 x 640 (re-skinned by rectangles of
# its own width, so the strips share that width); titles 224 x 58 (the
# re-skin rectangle); dots 50 x 50; enter buttons at (46, 0) on the card.
for _a, _ch in enumerate(CHAPTERS):
    _dir = "images/selectLevel_small/bigLevel%d/" % _ch["b"]
    pic(_dir + "UId_under_%s_back.png" % _ch["code"], "select_back", 960, 640, chapter=_a)
    pic(_dir + "UIh_%s_top.png" % _ch["code"], "strip", 960, 86, chapter=_a, top=True)
    pic(_dir + "UId_under_%s.png" % _ch["code"], "strip", 960, 90, chapter=_a, top=False)
    # Stage buttons 202 x 150: the stars, heart and stamp sit at fractions
    # of 101 and 75 of the button.
    for _i in range(1, 10):
        pic(_dir + "UId_%s_release_lock0%d.png" % (_ch["code"], _i), "stage_button", 202, 150, chapter=_a, stage=_i)
pic("images/modeSelect/UId_under_moga_back.png", "select_back", 960, 640, chapter=-1)
pic("images/modeSelect/UIh_moga_top.png", "strip", 960, 86, chapter=-1, top=True)
pic("images/modeSelect/UId_under_moga.png", "strip", 960, 90, chapter=-1, top=False)
for _name, _text, _a in [("diaosi", "我的家", 0), ("xuexiao", "教室", 1), ("sushe", "宿舍", 2),
                         ("shenjing", "办公室", 3), ("more", "敬请期待", -1)]:
    pic("images/modeSelect/UIh_%s.png" % _name, "title_plate", 224, 58, text=_text, chapter=_a)
for _a, _code in enumerate(["ho", "cl", "do", "of"]):
    pic("images/UIh_enter_%s.png" % _code, "button", 150, 60, text="进入", color=CHAPTERS[_a]["main"], state="normal")
pic("images/modeSelect/UIh_dot.png", "dot", 50, 50, chosen=False)
pic("images/modeSelect/UIh_dot_choose.png", "dot", 50, 50, chosen=True)
button("images/modeSelect/UIh_store.png", 140, 70, "商店", PURPLE)
button("images/modeSelect/UIh_exit.png", 140, 70, "退出", RED)

# --- stage selection overlays
pic("images/selectLevel_small/UId_star.png", "star", 34, 34)
pic("images/selectLevel_small/UId_love_half.png", "heart", 34, 34, half=True)
pic("images/selectLevel_small/UId_love_full.png", "heart", 34, 34, half=False)
pic("images/selectLevel_small/UId_pass.png", "stamp", 90, 60, text="通过", good=True)
pic("images/selectLevel_small/UId_locked.png", "locked", 202, 150)
button("images/selectLevel_small/UId_store.png", 140, 70, "商店", PURPLE)
button("images/selectLevel_small/UId_back.png", 140, 70, "返回", BLUE)

# --- title screen: the house fills the left half; the title goes to its
# right at 0.566 H; the start button at (0.515 W, 0.1875 H); three round
# buttons 106 apart at the lower right.
pic("images/start/UIg_background_sky.png", "sky", 960, 640)
pic("images/start/UIg_background_grass.png", "grass", 1200, 640)
pic("images/start/UIg_background_flower.png", "flowers", 960, 120)
pic("images/start/UIg_background_cloud01.png", "cloud", 200, 100, seed=1)
pic("images/start/UIg_background_cloud02.png", "cloud", 150, 80, seed=2)
pic("images/start/UIg_background_cloud03.png", "cloud", 240, 110, seed=3)
pic("images/start/UIg_background_title.png", "game_title", 460, 220)
button("images/start/UIg_gamestar.png", 300, 110, "开始游戏", ORANGE, big=True)
button("images/start/UIg_moregame.png", 150, 60, "更多游戏", BLUE)
button("images/start/UIg_about.png", 110, 60, "关于", GREEN)
button("images/start/UIg_help.png", 96, 96, "帮助", BLUE, round_icon="❓")
button("images/start/UIg_store.png", 96, 96, "商店", PURPLE, round_icon="🛒")
button("images/start/UIg_setting.png", 96, 96, "设置", GREEN, round_icon="⚙")
pic("images/start/UIg_setting_banner.png", "banner", 220, 96)
pic("images/start/UIg_sound.png", "sound_toggle", 96, 80, on=True)
pic("images/start/UIg_sound_silence.png", "sound_toggle", 96, 80, on=False)
# Help and staff pages share one size: the page button is centred for it.
pic("images/start/UIe_help1.png", "help_page", 860, 580, page=1)
pic("images/start/UIe_help2.png", "help_page", 860, 580, page=2)
pic("images/start/UIg_help_staff.png", "help_page", 860, 580, page=3)

# --- dialogue roles, 300 x 380 (they stand between the box top at 236 and
# the top buttons).  The build adds every "UIa_" picture named in the code.
ROLE_DIR = "images/conversation/roles/"
ROLE_SIZE = (300, 380)
KNOWN_ROLE_PICTURES = [
    "UIa_happy.png", "UIa_meijiecao.png", "UIa_tiaomeihuyi.png", "UIa_jingya.png", "UIa_touxiao.png",
    "UIa_mogu.png", "UIa_sunshine.png", "UIa_dengyan.png", "UIa_meijiecao_dengyan.png",
    "UIa_mum_normal.png", "UIa_mum_qiexiao.png", "UIa_mum_mad.png", "UIa_mum_mad_crazy.png",
    "UIa_growup_huang_normal.png",
]

# ---------------------------------------------------------------- fonts

# Label atlases: the digits, ":" and "元" in one row of fixed cells.
ATLAS_CHARS = "0123456789:元"
ATLAS_FONTS = {
    # path: (cell w, cell h, fill, outline)
    "fonts/UI_level_white_num.plist": (22, 30, (255, 255, 255), (120, 70, 30)),
    "fonts/UI_time_browm_num.plist": (24, 32, (110, 62, 24), (255, 240, 210)),
    "fonts/UI_item_lv_num.plist": (16, 22, (255, 255, 255), (200, 70, 40)),
    "fonts/UI_game_complete_level.plist": (28, 36, (255, 255, 255), (200, 110, 30)),
    "fonts/UI_game_complete_money_score.plist": (28, 36, (255, 190, 40), (120, 60, 20)),
    "fonts/UI_store_coin_yellow_num.plist": (24, 32, (255, 210, 60), (120, 60, 20)),
    "fonts/UI_store_item_yellow_num.plist": (18, 24, (255, 210, 60), (120, 60, 20)),
    "fonts/UI_store_coin_white_num.plist": (24, 32, (255, 255, 255), (150, 90, 40)),
}
# Cells that draw another sign than the character they stand for.  The
# result board writes the coins a play earned as ":%d"; in its font the ':'
# cell is a plus, so the player reads "+155" before the coin, not a stray
# colon.
ATLAS_DRAWN = {
    "fonts/UI_game_complete_money_score.plist": {":": "+"},
}

# Bitmap fonts: (pixel size, colour).  Dark text: every board they sit on
# is light.
BM_FONTS = {
    "fonts/UI_prompt_word.fnt": (24, (92, 56, 28)),
    "fonts/UI_story_word.fnt": (28, (80, 48, 24)),
}

# Texts known to be coming, so the fonts hold them even before the code
# that shows them lands.  The build adds every non-ASCII literal of game/.
EXTRA_TEXT = """
刚才出言不逊了- -于是节操君就离家出走了= =你的任务就是帮我把节操君找回来= =！
点击相应位置，就可以前进了。路上收集物品会提高相应的结算成绩。
你要是迷路的话，就跟随党的指引= =会告诉你的！不错~~还没笨死，走出迷宫，去把节操君找回来吧！
恩，好吧……这其实是个限时关卡……这里显示的是关卡的剩余时间。使用道具，可多获得30秒时间。
这里显示的是关卡的剩余步数。使用道具，可多获得5次移动步数。节操君不吃泡面不回家……= =哪里有开水撒。。
开启机关，才能找到节操君= =。加油吧！少年！
节操君会因为主角的无节操而离家出走。找不到路的时候，就去寻求党的指引吧！勤用道具过关快哟~！亲！
真心求五星好评哦！亲~！悄悄告诉你，降落伞节操君是可以点的！主角叫晃晃，策划君总会忘了他有名字。
家政大妈会帮你快速扫除碍事的烟尘哟！节操是用生命守护的比贞操还重要的君！
道具已满。金币不足，请移至商店购买。道具不足，请暂停游戏购买。清净整洁，无需清理。
提示一次方向增加5点移动步数增加30秒可消除角色身上的负面状态3000金币6300金币15750金币元
晃晃：妈，为什么买这么多土豆？妈：吃呗，你小时候不是经常和猪抢土豆吃吗！？晃晃：亲娘哎！小声点！
妈：怕什么，你忘了，每次都是你赢了？！晃晃：时间就像是乳沟。晃晃：挤一挤总是会有的。
妈：不要在家给我长蘑菇了！出去晒晒太阳！晃晃：好……晃晃：啊，阳光好灿烂~~~晃晃：我晒完了。。。
妈：揍！晃晃：我做错了什么…………
老师同学室友同事老板节操君爸妈：“”‘’、《》【】（）—·…？！，。；：
"""

# ---------------------------------------------------------------- sounds

# Effects: path -> (recipe name).  Mono, short.
EFFECTS = {
    "sound/bgm_click.ogg": "click",
    "sound/bgm_buy.ogg": "buy",
    "sound/bgm_countdown_1.ogg": "warn1",
    "sound/bgm_countdown_2.ogg": "warn2",
    "sound/bgm_move.ogg": "move",
    "sound/bgm_pickup.ogg": "pickup",
    "sound/bgm_pickup_ad.ogg": "pickup_ad",
    "sound/bgm_stratagem.ogg": "stratagem",
    "sound/bgm_win.ogg": "win",
    "sound/bgm_lose.ogg": "lose",
    "sound/bgm_stamp.ogg": "stamp",
    "sound/bgm_ready.ogg": "ready",
    "sound/bgm_point.ogg": "point",
    "sound/bgm_timeadd.ogg": "timeadd",
    "sound/bgm_cleanup.ogg": "cleanup",
    "sound/bgm_star.ogg": "star",
    "sound/bgm_heart.ogg": "heart",
}

# Looping tunes: path -> (seed, tempo in beats per minute, key root MIDI
# note, bars, mood).  Stereo.
TUNES = {
    "sound/bgm_start.ogg": (1, 112, 60, 8, "bright"),
    "sound/bgm_home.ogg": (2, 100, 62, 8, "warm"),
    "sound/bgm_school.ogg": (3, 120, 64, 8, "bouncy"),
    "sound/bgm_dormitory.ogg": (4, 96, 57, 8, "lazy"),
    "sound/bgm_job.ogg": (5, 126, 59, 8, "busy"),
}


# ---------------------------------------------------------------- resolutions

# Pixels per point of each picture set.  The 1x set is drawn at one pixel per
# point of the design area; its high-resolution twin at HD_SCALE, under the
# name hd_name() gives.  Every picture, sheet and font has both.
HD_SCALE = 2
SCALES = (1, HD_SCALE)
HD_SUFFIX = "-hd"


def hd_name(path):
    """The high-resolution twin of a content file: "dir/name.ext" -> "dir/name-hd.ext".

    A language variant keeps its suffix first: "name-en.png" -> "name-en-hd.png".
    """
    slash = path.rfind("/")
    dot = path.rfind(".")
    if dot <= slash + 1:
        return path + HD_SUFFIX
    return path[:dot] + HD_SUFFIX + path[dot:]


def scaled_name(path, scale):
    return path if scale == 1 else hd_name(path)


def one_x_outputs():
    """The 1x set: every picture, sheet and font path with its texture, sorted."""
    out = set(PICTURES)
    for plist in SHEETS:
        out.add(plist)
        out.add(plist[:-len(".plist")] + ".png")
    for f in ATLAS_FONTS:
        out.add(f)
        out.add(f[:-len(".plist")] + ".png")
    for f in BM_FONTS:
        out.add(f)
        out.add(f[:-len(".fnt")] + ".png")
    return sorted(out)


def all_outputs():
    """Every path under content/ that the build writes (sorted): both
    picture sets, the sounds."""
    out = set()
    for path in one_x_outputs():
        out.add(path)
        out.add(hd_name(path))
    out.update(EFFECTS)
    out.update(TUNES)
    return sorted(out)
