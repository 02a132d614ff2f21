#!/usr/bin/env python3
"""Writes the title screen's layout into res/ui/, its logo skeleton into res/skeleton/logo/ and the
particle list of its start burst (also shown in the hall) into res/effect/start/. The pictures, and
the sprite sheet the skeleton's atlas is cut from, come from art/windows.art."""
from layoutlib import btn, img, node, panel, setup, write_atlas, write_json, write_layout
from layoutlib import time_key


def title():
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
    write_layout("ui/UI_Home.csb", root)


def logo():
    write_atlas("skeleton/logo/logo_parts.plist", "skeleton/logo/logo.atlas")
    parts = [{"name": "spark_%d" % i, "pos": p, "picture": "sparkle"}
             for i, p in enumerate([[-250, 60], [250, 60], [-230, -70], [240, -60]])]
    chuxian = {p["name"]: {"scale": [time_key(0, 0, "backOut"), time_key(0.3 + 0.1 * i, 0, "backOut"), time_key(0.7 + 0.1 * i, 1)]}
               for i, p in enumerate(parts)}
    xunhuan = {p["name"]: {"rotation": [time_key(0, 0), time_key(2, 180 if i % 2 else -180)],
                           "scale": [time_key(0, 1, "sineInOut"), time_key(1, 0.6, "sineInOut"), time_key(2, 1)]}
               for i, p in enumerate(parts)}
    write_json("skeleton/logo/logo.json", {"parts": parts, "animations": {
        "chuxian": {"duration": 1.0, "parts": chuxian}, "xunhuan": {"duration": 2.0, "parts": xunhuan}}})


def start_burst():
    write_json("effect/start/effect_start.plist", {
        "duration": 0.4, "maxParticles": 60, "emissionRate": 150,
        "life": 0.6, "lifeVar": 0.2, "angle": 90, "angleVar": 180,
        "speed": 220, "speedVar": 60, "gravity": [0, -250], "sourceVar": [10, 10],
        "startSize": 24, "startSizeVar": 8, "endSize": 6,
        "startColor": [255, 230, 90, 255], "endColor": [255, 140, 0, 0],
        "texture": "imgs/effect/start_star.png", "blend": "additive", "positionType": "free",
    })


def main(argv=None):
    setup(argv, __doc__)
    title()
    logo()
    start_burst()


if __name__ == "__main__":
    main()
