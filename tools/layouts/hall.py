#!/usr/bin/env python3
"""Writes the hall's layout, with the timeline of its day cycle, into res/ui/ and the skeleton of its
new-task mark into res/skeleton/task/. The pictures, and the sprite sheet the skeleton's atlas is cut
from, come from art/windows.art."""
from layoutlib import img, node, panel, setup, write_atlas, write_json, write_layout
from layoutlib import frame_key as key
from layoutlib import time_key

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
    write_layout("ui/UI_Hall.csb", root, {"fps": 60, "duration": 360, "animations": [
        {"name": "ani_Day_Stand", "start": 0, "end": 119},
        {"name": "ani_Night_Stand", "start": 120, "end": 239},
        {"name": "ani_Day_To_Night", "start": 240, "end": 299},
        {"name": "ani_Night_To_Day", "start": 300, "end": 359}], "tracks": tracks})


def task_mark():
    write_atlas("skeleton/task/task_parts.plist", "skeleton/task/task.atlas")
    write_json("skeleton/task/task.json", {
        "parts": [{"name": "star", "picture": "star"}],
        "animations": {"animation": {"duration": 1.0, "parts": {"star": {
            "scale": [time_key(0, 1, "sineInOut"), time_key(0.5, 1.2, "sineInOut"), time_key(1, 1)],
            "rotation": [time_key(0, 0), time_key(1, 72)]}}}},
    })


def main(argv=None):
    setup(argv, __doc__)
    hall()
    task_mark()


if __name__ == "__main__":
    main()
