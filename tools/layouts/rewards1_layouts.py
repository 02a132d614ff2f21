#!/usr/bin/env python3
"""Writes the layouts of the lottery, the celebration, the daily task board, the room lock and the
unlock window into res/ui/, their skeletons into res/skeleton/ (atlases cut from the sprite sheets
that artgen writes from art/rewards1.art, so run scripts/make_assets.sh first) and their particle
lists into res/animation/. Run from the repository root."""
import os

from layoutlib import btn, img, node, panel, root_node, sheet_regions, write_json
from layoutlib import frame_key as key
from layoutlib import time_key as k
from layoutlib import write_layout as write_ui

FONT = "fonts/ARLRDBD.TTF"


def text(name, s, pos, size=28, color=(80, 50, 20), **kw):
    return node("Text", name, pos, text=s, font=FONT, fontSize=size, textColor=list(color), **kw)


def write_layout(name, root, timeline=None):
    write_ui(os.path.join("ui", name), root, timeline)


# ------------------------------------------------------------------------------------------------
# lottery

TOYS = [  # UI_Name, picture stem, number of parts, part positions inside the 200x200 frame
    ("Img_Toy_Teddy", "teddy", [(100, 150), (100, 85), (100, 30)]),
    ("Img_Toy_Car", "car", [(100, 100), (100, 145), (100, 50)]),
    ("Img_Toy_Robot", "robot", [(100, 150), (100, 85), (100, 30)]),
    ("Img_Toy_Doll", "doll", [(100, 150), (100, 85), (100, 30)]),
    ("Img_Toy_Duck", "duck", [(70, 140), (110, 70), (130, 150)]),
    ("Img_Toy_Train", "train", [(100, 120), (100, 50)]),
]


def lottery():
    dot = "imgs/lottery/dot.png"
    toys = []
    for ui_name, stem, parts in TOYS:
        children = [img("Img_Part_%d" % (i + 1), "imgs/lottery/%s_%d.png" % (stem, i + 1), p)
                    for i, p in enumerate(parts)]
        toys.append(img(ui_name, "imgs/lottery/toy_frame.png", (320, 470), scale=0, children=children))
    box = node("Node", "ani_lottery_box_3", (320, 400), size=[250, 220], children=[
        img("Img_Box_Body", "imgs/lottery/box_body.png", (0, 80)),
        img("Img_Box_Ribbon", "imgs/lottery/box_ribbon.png", (0, 80)),
        img("Img_Box_Lid", "imgs/lottery/box_lid.png", (0, 185)),
    ])
    root = root_node([
        img("Img_Bg", "imgs/lottery/lottery_bg.png", (320, 480)),
        panel("Panel_Role", (0, 0), (640, 960), children=[
            img("Img_Dot_Role_1", dot, (-160, 180)),
            img("Img_Dot_Role_2", dot, (320, 180)),
            text("Txt_Role_Tip", "You tidied the room!", (320, 800), 40, (200, 60, 120)),
            panel("Panel_Click", (0, 0), (640, 960)),
        ]),
        panel("Panel_Game", (0, 0), (640, 960), visible=False, children=[
            img("ani_common_light_1", "imgs/lottery/light_1.png", (320, 520)),
            img("ani_common_light_2", "imgs/lottery/light_2.png", (320, 520)),
            box,
            img("Img_Dot_1", dot, (320, 470)),
            img("Img_Dot_2", dot, (320, 700)),
            # Below the gift box: the menu's day calendar stands over the top of the screen.
            text("Txt_Game_Tip", "Your prize!", (320, 300), 40, (200, 60, 120)),
        ]),
        panel("Panel_Toy", (0, 0), (640, 960), children=[
            img("Image_Coin", "imgs/lottery/coin.png", (320, 470), scale=0, children=[
                text("Txt_Gold", "0", (60, 60), 44, (120, 70, 0)),
            ]),
        ] + toys),
    ])
    # The box grows in, wobbles, and its lid flies off at "OnHit" (frame 60, 1.0 s).
    timeline = {
        "fps": 60, "duration": 90,
        "animations": [{"name": "ani_lottery_enter", "start": 0, "end": 90}],
        "tracks": {
            "ani_lottery_box_3": {"scale": [key(0, 0, "backOut"), key(20, 1), key(55, 1, "quadOut"),
                                            key(60, 1.15, "quadIn"), key(70, 1)]},
            "Img_Box_Body": {"rotation": [key(20, 0), key(28, -6), key(36, 6), key(44, -6), key(52, 6), key(58, 0)]},
            "Img_Box_Lid": {
                "position": [key(0, [0, 185]), key(58, [0, 185], "quadOut"), key(72, [90, 330])],
                "rotation": [key(58, 0), key(72, 35)],
                "opacity": [key(0, 255), key(66, 255), key(80, 0)],
            },
        },
        "events": [{"f": 60, "name": "OnHit", "node": "ani_lottery_box_3"}],
    }
    write_layout("UI_Lottery.csb", root, timeline)


# ------------------------------------------------------------------------------------------------
# celebration

def celebrate():
    root = root_node([
        img("Img_Bg", "imgs/celebrate/celebrate_bg.png", (320, 480)),
        panel("Panel_Board", (40, 170), (560, 620), children=[
            img("Img_Board", "imgs/celebrate/board.png", (280, 310)),
            panel("Panel_Board_Up", (0, 240), (560, 380), children=[
                img("Img_Title_Light", "imgs/celebrate/title_light.png", (280, 250)),
                img("Img_Title", "imgs/celebrate/title.png", (280, 250)),
                text("Txt_Message", "The room is sparkling clean!", (280, 60), 30),
            ]),
            panel("Panel_Board_Down", (0, 30), (560, 200), children=[
                btn("Btn_Close", "imgs/celebrate/btn_close.png", (150, 100)),
                btn("Btn_Retry", "imgs/celebrate/btn_retry.png", (410, 100)),
            ]),
        ]),
    ])
    write_layout("UI_Celebrate.csb", root)


# ------------------------------------------------------------------------------------------------
# daily task board

def task_panel(i, y):
    stars = [img("Img_Star_%d" % n, "imgs/task/star_empty.png", (190 + 60 * (n - 1), 40), children=[
        img("Img_Star_Star", "imgs/task/star_full.png", (22, 22)),
    ]) for n in (1, 2, 3)]
    return panel("Panel_Task_%d" % i, (30, y), (500, 150), children=[
        img("Img_Task_Bg", "imgs/task/task_bg.png", (250, 75)),
        img("Img_Task_Icon", "imgs/module/icon_parlour.png", (75, 75), visible=False),
        text("Txt_TaskName", "", (250, 105), 32),
        img("Img_Task_Finish", "imgs/task/finish.png", (435, 75)),
    ] + stars)


def task():
    root = root_node([
        panel("Panel_Shade", (0, 0), (640, 960), touch=True, bgColor=[0, 0, 0], bgOpacity=120),
        img("Img_Center", "imgs/task/board.png", (320, 480), children=[
            panel("Panel_Board", (0, 0), (560, 700), children=[
                # The body itself is drawn transparent: the visible board is its own picture.
                img("Img_Board", "imgs/task/board.png", (280, 350)),
                panel("Panel_Board_Up", (0, 150), (560, 550), children=[
                    text("Txt_Day", "DAY 1", (280, 500), 48, (224, 64, 64)),
                    task_panel(1, 300),
                    task_panel(2, 150),
                    task_panel(3, 0),
                ]),
                panel("Panel_Board_Down", (0, 20), (560, 120), children=[
                    btn("Btn_Ok", "imgs/task/btn_ok.png", (280, 60)),
                ]),
            ]),
        ]),
    ])
    write_layout("UI_Task.csb", root)


# ------------------------------------------------------------------------------------------------
# room lock and unlock window

def lock():
    root = root_node([
        panel("Panel_Game", (0, 0), (640, 960), touch=True, bgColor=[0, 0, 0], bgOpacity=140),
        btn("Btn_Back", "imgs/menu/btn_back.png", (60, 900)),
        img("Img_Lock", "imgs/lock/lock_big.png", (320, 480), children=[
            text("Txt_Lock", "Tap to open", (95, -30), 32, (255, 255, 255)),
        ]),
    ])
    write_layout("UI_Lock.csb", root)


def unlock():
    root = root_node([
        panel("Panel_Game", (0, 0), (640, 960), touch=True, bgColor=[0, 0, 0], bgOpacity=150, children=[
            img("Img_Center", "imgs/unlock/dialog.png", (320, 480), children=[
                text("Txt_Title", "Open this room?", (260, 500), 36, (224, 120, 0)),
                text("Txt_Name", "", (260, 445), 32),
                img("Img_Item", "imgs/unlock/item.png", (260, 290), touch=True, children=[
                    img("Img_Item_Icon", "imgs/module/icon_parlour.png", (150, 150)),
                    img("Img_Coin", "imgs/common/ui_coin_icon.png", (110, 45)),
                    text("Txt_Gold", "0", (170, 45), 36, (120, 70, 0)),
                ]),
                btn("Btn_More", "imgs/unlock/btn_more.png", (260, 80)),
                btn("Btn_Close", "imgs/unlock/btn_close.png", (480, 520)),
            ]),
        ]),
    ])
    write_layout("UI_UnlockItem.csb", root)


# ------------------------------------------------------------------------------------------------
# skeletons

def atlas_from_sheet(sheet_rel, atlas_rel):
    texture, regions = sheet_regions(sheet_rel)
    write_json(atlas_rel, {"image": texture, "regions": regions}, indent=None)


def celebrate_title():
    atlas_from_sheet("skeleton/celebrate/jiesuan.plist", "skeleton/celebrate/jiesuan.atlas")
    parts = [
        {"name": "banner", "picture": "banner"},
        {"name": "star_l", "parent": "banner", "pos": [-210, 40], "picture": "star"},
        {"name": "star_r", "parent": "banner", "pos": [210, 40], "picture": "star"},
    ]
    animations = {
        "jiesuan_chuxian": {"duration": 0.6, "parts": {
            "banner": {"scale": [k(0, 0, "backOut"), k(0.5, 1)]},
            "star_l": {"rotation": [k(0, -180), k(0.6, 0)]},
            "star_r": {"rotation": [k(0, 180), k(0.6, 0)]}}},
        "jiesuan_stand": {"duration": 1.5, "parts": {
            "banner": {"scale": [k(0, 1, "sineInOut"), k(0.75, 1.05, "sineInOut"), k(1.5, 1)]},
            "star_l": {"rotation": [k(0, 0), k(1.5, -360)]},
            "star_r": {"rotation": [k(0, 0), k(1.5, 360)]}}},
    }
    write_json("skeleton/celebrate/jiesuan.json", {"parts": parts, "skins": {"default": {}}, "animations": animations})


# ------------------------------------------------------------------------------------------------
# particles

def particles():
    write_json("animation/effect_sahua.plist", {
        "duration": 2.5, "maxParticles": 160, "emissionRate": 70, "life": 2.6, "lifeVar": 0.6,
        "angle": 270, "angleVar": 30, "speed": 160, "speedVar": 60, "gravity": [0, -120],
        "sourceVar": [320, 10], "startSize": 16, "startSizeVar": 6, "endSize": 12,
        "startSpin": 0, "startSpinVar": 180, "endSpin": 360, "endSpinVar": 180,
        "startColor": [255, 120, 160, 255], "startColorVar": [0, 120, 90, 0],
        "endColor": [255, 220, 120, 200], "blend": "normal", "positionType": "free"})
    write_json("animation/effect_jiesuo.plist", {
        "duration": 0.4, "maxParticles": 60, "emissionRate": 150, "life": 0.9, "lifeVar": 0.3,
        "angle": 90, "angleVar": 180, "speed": 260, "speedVar": 80, "gravity": [0, 0],
        "startSize": 22, "startSizeVar": 8, "endSize": 4,
        "startColor": [255, 240, 150, 255], "endColor": [255, 200, 80, 0],
        "blend": "additive", "positionType": "free"})
    write_json("animation/effect_huodedaoju_star2.plist", {
        "duration": 1.2, "maxParticles": 50, "emissionRate": 40, "life": 1.2, "lifeVar": 0.4,
        "angle": 90, "angleVar": 180, "speed": 90, "speedVar": 40, "gravity": [0, -30],
        "sourceVar": [120, 120], "startSize": 26, "startSizeVar": 8, "endSize": 6,
        "texture": "imgs/task/star_full.png",
        "startColor": [255, 255, 255, 255], "endColor": [255, 255, 200, 0],
        "blend": "normal", "positionType": "free"})


if __name__ == "__main__":
    lottery()
    celebrate()
    task()
    lock()
    unlock()
    # The girl skeleton (skeleton/girl/nvhai.*) is kept as a file of its own.
    celebrate_title()
    particles()
