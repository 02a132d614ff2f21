#!/usr/bin/env python3
"""Writes the navigation menu's layout, with the timeline of its calendar, into res/ui/ and the skeleton
of its offers (mini game, gift box) into res/skeleton/ui/. The pictures, and the sprite sheet the
skeleton's atlas is cut from, come from art/windows.art."""
from layoutlib import btn, img, node, panel, setup, text, write_atlas, write_json, write_layout
from layoutlib import frame_key as key
from layoutlib import time_key


def nav_menu():
    hall_menu = panel("Panel_HallMenu", (0, 0), (640, 960), children=[
        btn("Btn_Open", "imgs/menu/btn_open.png", (60, 900)),
        btn("Btn_Close", "imgs/menu/btn_close.png", (60, 900), visible=False),
        btn("Btn_Home", "imgs/menu/btn_home.png", (60, 900), visible=False),
        btn("Btn_Shop", "imgs/menu/btn_shop.png", (60, 900), visible=False),
        btn("Btn_SoundOn", "imgs/menu/btn_sound_on.png", (60, 900), visible=False),
        btn("Btn_SoundOff", "imgs/menu/btn_sound_off.png", (60, 900), visible=False),
        btn("Btn_Capture", "imgs/menu/btn_capture.png", (60, 680), visible=False),
    ])
    game_menu = panel("Panel_GameMenu", (0, 0), (640, 960), children=[
        btn("Btn_Back", "imgs/menu/btn_back.png", (60, 900)),
    ])
    ad = panel("Panel_AdLayout", (10, 5), (270, 140), children=[
        img("Img_MiniGame", "imgs/menu/btn_minigame.png", (60, 70), touch=True),
        panel("Panel_AdBlock", (135, 5), (130, 130), touch=True, bgColor=[255, 255, 255], bgOpacity=0),
    ])
    root = node("Node", "Root", size=[640, 960], children=[
        game_menu, hall_menu, ad,
        img("Img_AdPos2", "imgs/menu/ad_pos.png", (360, 5), visible=False),
        img("Img_VideoAd", "imgs/menu/btn_video.png", (575, 75), touch=True),
        img("Img_VideoReward", "imgs/menu/btn_video_reward.png", (465, 75), touch=True),
        # Small enough to leave room for the hall's sun between it and the coin board.
        img("Img_Calendar", "imgs/menu/calendar.png", (376, 895), scale=0.75, children=[
            text("Txt_Day", "1", (55, 42), 44, (200, 40, 40))]),
        img("Img_Gold", "imgs/menu/gold.png", (562, 900), touch=True, children=[
            node("TextBMFont", "Fnt_Gold", (95, 30), text="0", file="fonts/gold.fnt", color=[150, 80, 0])]),
    ])
    tracks = {"Img_Calendar": {"rotation": [key(0, 0, "sineInOut"), key(30, -6, "sineInOut"), key(60, 6, "sineInOut"),
                                            key(90, 0), key(180, 0)]}}
    write_layout("ui/UI_NavMenu.csb", root, {"fps": 60, "duration": 180,
                                   "animations": [{"name": "aniBoard", "start": 0, "end": 180}], "tracks": tracks})


def offers():
    write_atlas("skeleton/ui/ui_parts.plist", "skeleton/ui/ui.atlas")
    write_json("skeleton/ui/ui.json", {
        "parts": [
            {"name": "game", "picture": "", "pivot": [0.5, 0.5]},
            {"name": "box", "picture": "", "pivot": [0.5, 0.5]},
            # The lid sits on the body's top (60 high, its middle at the origin), reaching 6 down over it.
            {"name": "lid", "parent": "box", "pos": [0, 24], "picture": "", "pivot": [0.5, 0]},
        ],
        "animations": {
            "xiaoyouxi_chuxian": {
                "duration": 0.6,
                "parts": {"game": {"picture": [time_key(0, "minigame")],
                                   "scale": [time_key(0, 0, "backOut"), time_key(0.5, 1)],
                                   "rotation": [time_key(0, -30, "quadOut"), time_key(0.5, 0)]}},
                "events": [{"t": 0.5, "name": "event"}],
            },
            "xiaoyouxi_stand": {
                "duration": 1.2,
                "parts": {"game": {"picture": [time_key(0, "minigame")],
                                   "scale": [time_key(0, 1, "sineInOut"), time_key(0.6, 1.08, "sineInOut"), time_key(1.2, 1)]}},
            },
            "liwuhe_chuxian": {
                "duration": 0.8,
                "parts": {"box": {"picture": [time_key(0, "giftbox")], "scale": [time_key(0, 0, "backOut"), time_key(0.5, 1)]},
                          "lid": {"picture": [time_key(0, "giftlid")],
                                  "rotation": [time_key(0.5, 0), time_key(0.65, -20), time_key(0.8, 0)]}},
                "events": [{"t": 0.6, "name": "event"}],
            },
            "liwuhe_stand": {
                "duration": 1.0,
                "parts": {"box": {"picture": [time_key(0, "giftbox")]},
                          "lid": {"picture": [time_key(0, "giftlid")],
                                  "pos": [time_key(0, [0, 0], "sineInOut"), time_key(0.5, [0, 6], "sineInOut"), time_key(1, [0, 0])]}},
            },
        },
    })


def main(argv=None):
    setup(argv, __doc__)
    nav_menu()
    offers()


if __name__ == "__main__":
    main()
