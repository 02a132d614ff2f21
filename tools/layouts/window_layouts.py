#!/usr/bin/env python3
"""Writes the layout files of the window framework and screens (title, loading, hall, menu,
guide, story dialog, message box) into res/ui/. Run from the repository root."""
import os

from layoutlib import btn, img, node, panel
from layoutlib import frame_key as key
from layoutlib import write_layout


def text(name, s, pos, size=24, color=(60, 40, 20), **kw):
    return node("Text", name, pos, text=s, fontSize=size, textColor=list(color), **kw)


def write(name, root, timeline=None):
    write_layout(os.path.join("ui", name), root, timeline)


def loading():
    dots = [img("Img_Dot_%d" % i, "imgs/loading/loading_dot.png", (280 + 40 * (i - 1), 330)) for i in (1, 2, 3)]
    root = node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", "imgs/loading/loading_bg.png", (320, 480)),
        img("Img_Icon", "imgs/loading/loading_icon.png", (320, 560)),
        text("Txt_Loading", "Loading...", (320, 400), 32, (255, 255, 255)),
    ] + dots)
    tracks = {"Img_Icon": {"rotation": [key(0, -8, "sineInOut"), key(30, 8, "sineInOut"), key(60, -8)]}}
    for i in (1, 2, 3):
        start = 20 * (i - 1)
        tracks["Img_Dot_%d" % i] = {"scale": [key(0, [1, 1]), key(start, [1, 1], "quadOut"),
                                              key(start + 10, [1.6, 1.6], "quadIn"), key(start + 20, [1, 1]),
                                              key(60, [1, 1])]}
    write("UI_Loading.csb", root, {"fps": 60, "duration": 60,
                                   "animations": [{"name": "aniLoading", "start": 0, "end": 60}],
                                   "tracks": tracks})


def home():
    touch = panel("Panel_Touch", (0, 0), (640, 960), children=[
        btn("Btn_StartGame", "imgs/home/btn_start.png", (320, 300)),
        btn("Btn_SoundOn", "imgs/home/btn_sound_on.png", (570, 890)),
        btn("Btn_SoundOff", "imgs/home/btn_sound_off.png", (570, 890), visible=False),
        btn("Btn_Parent", "imgs/home/btn_parent.png", (75, 890)),
        btn("Btn_MoreGame", "imgs/home/btn_more.png", (75, 780), visible=False),
        img("Img_MiniGame", "imgs/home/btn_minigame.png", (555, 110), touch=True),
    ])
    root = node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", "imgs/home/home_bg.png", (320, 480)),
        img("Img_Title", "imgs/home/title.png", (320, 700), z=20),
        img("Img_Dot_Role_1", "imgs/home/dot.png", (-80, 150)),
        img("Img_Dot_Role_2", "imgs/home/dot.png", (140, 150)),
        touch,
    ])
    write("UI_Home.csb", root)


ROOMS = {  # k: (centre, picture)
    # Right of the middle: the hint arrow over the living room's mark passes left of its name.
    0: ((410, 650), "imgs/hall/room_0.png"),
    1: ((170, 505), "imgs/hall/room_1.png"),
    2: ((470, 505), "imgs/hall/room_2.png"),
    3: ((170, 365), "imgs/hall/room_3.png"),
    4: ((470, 365), "imgs/hall/room_4.png"),
    5: ((170, 225), "imgs/hall/room_5.png"),
    6: ((470, 225), "imgs/hall/room_6.png"),
}
ROOM_W, ROOM_H = 280, 120
SUN_X = 455
STUDY_W = 300


def hall():
    rooms, marks, panels = [], [], []
    for k, (c, pic) in ROOMS.items():
        w = STUDY_W if k == 0 else ROOM_W
        children = [] if k == 0 else [img("Img_Lock", "imgs/hall/lock.png", (w - 34, ROOM_H - 34), visible=False)]
        rooms.append(img("Img_Room_%d" % k, pic, c, tag=k, children=children))
        if k:
            marks.append(img("Img_NewTask_%d" % k, "imgs/hall/new_task.png", (c[0] + w / 2 - 30, c[1] + ROOM_H / 2 - 10),
                             visible=False, z=5))
        # Anchored at the middle: the panel's world point is the card's centre.
        panels.append(panel("Panel_Module_%d" % k, c, (w, ROOM_H), anchor=[0.5, 0.5], tag=k, touch=True))
    root = node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", "imgs/hall/hall_bg.png", (320, 480)),
        panel("Panel_Bg", (0, 0), (640, 960), children=[
            # Between the menu's calendar and coin board, clear of the unfolded menu's buttons.
            img("Img_Sun", "imgs/hall/sun.png", (SUN_X, 895), scale=0.75, children=[
                img("Img_Sun_Eye", "imgs/hall/sun_eye.png", (40, 46), visible=False)]),
            img("Img_Moon", "imgs/hall/moon.png", (SUN_X, 895), scale=0.75, visible=False, opacity=0),
        ]),
        panel("Panel_Room", (0, 0), (640, 960), children=[
            img("Img_Wall", "imgs/hall/house_wall.png", (320, 440)),
            panel("Panel_Game", (0, 0), (640, 960), children=rooms + marks),
            img("Img_Night", "imgs/hall/night.png", (320, 480), opacity=0, z=20),
            panel("Panel_Touch", (0, 0), (640, 960), z=30, children=panels),
        ]),
        # Narrowed to leave the unfolded menu's column (the sound and photo buttons) free on the left.
        img("Img_House", "imgs/hall/house_roof.png", (375, 770), scale=[0.82, 1]),
    ])
    tracks = {
        "Img_Night": {"opacity": [key(0, 0), key(119, 0), key(120, 150), key(239, 150),
                                  key(240, 0, "sineIn"), key(299, 150), key(300, 150, "sineOut"), key(359, 0)]},
        "Img_Sun": {"position": [key(0, [SUN_X, 895], "sineInOut"), key(60, [SUN_X, 905], "sineInOut"),
                                 key(119, [SUN_X, 895]), key(120, [SUN_X, 840]), key(239, [SUN_X, 840]),
                                 key(240, [SUN_X, 895], "sineIn"), key(299, [SUN_X, 840]),
                                 key(300, [SUN_X, 840], "sineOut"), key(359, [SUN_X, 895])],
                    "visible": [key(0, True), key(120, False), key(240, True), key(299, False), key(300, True)]},
        "Img_Moon": {"opacity": [key(0, 0), key(120, 255), key(239, 255), key(240, 0, "sineIn"), key(299, 255),
                                 key(300, 255, "sineOut"), key(359, 0)],
                     "visible": [key(0, False), key(120, True), key(240, True), key(300, True), key(359, False)]},
    }
    write("UI_Hall.csb", root, {"fps": 60, "duration": 360, "animations": [
        {"name": "ani_Day_Stand", "start": 0, "end": 119},
        {"name": "ani_Night_Stand", "start": 120, "end": 239},
        {"name": "ani_Day_To_Night", "start": 240, "end": 299},
        {"name": "ani_Night_To_Day", "start": 300, "end": 359}], "tracks": tracks})


def navmenu():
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
        img("Img_Calendar", "imgs/menu/calendar.png", (376, 895), scale=0.75, children=[
            text("Txt_Day", "1", (55, 42), 44, (200, 40, 40))]),
        img("Img_Gold", "imgs/menu/gold.png", (562, 900), touch=True, children=[
            node("TextBMFont", "Fnt_Gold", (95, 30), text="0", file="fonts/gold.fnt", color=[150, 80, 0])]),
    ])
    tracks = {"Img_Calendar": {"rotation": [key(0, 0, "sineInOut"), key(30, -6, "sineInOut"), key(60, 6, "sineInOut"),
                                            key(90, 0), key(180, 0)]}}
    write("UI_NavMenu.csb", root, {"fps": 60, "duration": 180,
                                   "animations": [{"name": "aniBoard", "start": 0, "end": 180}], "tracks": tracks})


def guide():
    write("UI_Guide.csb", node("Node", "Root", size=[640, 960]))
    for name, pic, tracks in (
        ("Node_Guide_Track.csb", "imgs/guide/hand.png",
         {"Img_Hand": {"scale": [key(0, [1, 1], "sineInOut"), key(20, [0.9, 0.9], "sineInOut"), key(40, [1, 1])]}}),
        ("Node_Guide_Click.csb", "imgs/guide/hand.png",
         {"Img_Hand": {"position": [key(0, [20, -30], "quadIn"), key(15, [10, -20], "quadOut"), key(40, [20, -30])],
                       "scale": [key(0, [1, 1]), key(15, [0.85, 0.85]), key(25, [1, 1]), key(40, [1, 1])]},
          "Img_Ring": {"scale": [key(0, [0.3, 0.3]), key(15, [0.3, 0.3], "quadOut"), key(40, [1.2, 1.2])],
                       "opacity": [key(0, 0), key(15, 255, "quadOut"), key(40, 0)]}}),
        ("Node_Guide_Indicator.csb", "imgs/guide/indicator.png",
         {"Img_Hand": {"position": [key(0, [0, 60], "sineInOut"), key(30, [0, 90], "sineInOut"), key(60, [0, 60])]}}),
    ):
        # The hints lie over what they point at.
        children = [img("Img_Hand", pic, (20, -30) if "Click" in name else ((0, 60) if "Indicator" in name else (20, -30)),
                        overlaps="*")]
        if "Click" in name:
            children.insert(0, img("Img_Ring", "imgs/guide/ring.png", (0, 0), opacity=0, overlaps="*"))
        last = 60 if "Indicator" in name else 40
        write(name, node("Node", "Root", children=children),
              {"fps": 60, "duration": last, "animations": [{"name": "aniGuide", "start": 0, "end": last}],
               "tracks": tracks})


def dialog():
    root = node("Node", "Root", size=[640, 960], children=[
        # Covers the screen: the story takes every tap.
        panel("Panel_Dialog", (0, 0), (640, 960), touch=True, bgColor=[0, 0, 0], bgOpacity=90, overlaps="*", children=[
            img("Img_Role_1", "imgs/dialog/role_mum.png", (130, 330), visible=False),
            img("Img_Role_2", "imgs/dialog/role_girl.png", (510, 330), visible=False),
            img("Img_Bubble", "imgs/dialog/bubble.png", (320, 130), children=[
                node("Text", "Txt_Message", (300, 100), text="", fontSize=30, textColor=[70, 45, 25],
                     size=[540, 160])]),
            text("Txt_Tap", "tap to go on", (520, 45), 20, (70, 45, 25)),
        ]),
    ])
    write("UI_Dialog.csb", root)


def messagebox():
    dialog_panel = panel("Panel_Dialog", (0, 0), (520, 360), children=[
        node("Text", "Label_Content", (260, 230), text="", fontSize=30, textColor=[70, 45, 25], size=[440, 160]),
        btn("Btn_Yes", "imgs/msgbox/btn_yes.png", (150, 70), tag=0),
        btn("Btn_No", "imgs/msgbox/btn_no.png", (370, 70), tag=1),
        btn("Btn_OK", "imgs/msgbox/btn_ok.png", (260, 70), tag=2),
    ])
    video_panel = panel("Panel_Video", (0, 0), (520, 360), visible=False, children=[
        node("Text", "Label_Content", (260, 230), text="", fontSize=30, textColor=[70, 45, 25], size=[440, 160]),
        btn("Btn_Video", "imgs/msgbox/btn_video.png", (260, 70)),
        btn("Btn_RATE", "imgs/msgbox/btn_rate.png", (260, 70)),
        btn("Btn_Close", "imgs/msgbox/btn_close.png", (495, 335)),
        img("Panel_Rate_Start", "imgs/msgbox/stars.png", (260, 150), visible=False),
    ])
    root = node("Node", "Root", size=[640, 960], children=[
        # Covers the screen: nothing under the dialog takes a tap.
        panel("Panel_Game", (0, 0), (640, 960), touch=True, bgColor=[0, 0, 0], bgOpacity=120, overlaps="*", children=[
            img("Img_Dialog", "imgs/msgbox/dialog_bg.png", (320, 480), children=[dialog_panel, video_panel]),
        ]),
    ])
    write("UI_MessageBox.csb", root)


if __name__ == "__main__":
    loading()
    home()
    hall()
    navmenu()
    guide()
    dialog()
    messagebox()
