#!/usr/bin/env python3
"""Writes the celebration's layout into res/ui/, its title skeleton into res/skeleton/celebrate/ and
its confetti's particle list into res/animation/. The pictures, and the sprite sheet the skeleton's
atlas is cut from, come from art/celebration.art."""
from layoutlib import FONT, btn, img, panel, root_node, setup, text, write_atlas, write_json, write_layout
from layoutlib import time_key as k


def celebration():
    root = root_node([
        img("Img_Bg", "imgs/celebrate/celebrate_bg.png", (320, 480), overlaps="*"),  # the backdrop of the screen
        panel("Panel_Board", (40, 170), (560, 620), children=[
            img("Img_Board", "imgs/celebrate/board.png", (280, 310)),
            panel("Panel_Board_Up", (0, 240), (560, 380), children=[
                img("Img_Title_Light", "imgs/celebrate/title_light.png", (280, 250)),
                img("Img_Title", "imgs/celebrate/title.png", (280, 250)),
                text("Txt_Message", "The room is sparkling clean!", (280, 60), 30, (80, 50, 20), FONT),
            ]),
            panel("Panel_Board_Down", (0, 30), (560, 200), children=[
                btn("Btn_Close", "imgs/celebrate/btn_close.png", (150, 100)),
                btn("Btn_Retry", "imgs/celebrate/btn_retry.png", (410, 100)),
            ]),
        ]),
    ])
    write_layout("ui/UI_Celebrate.csb", root)


def title_skeleton():
    write_atlas("skeleton/celebrate/jiesuan.plist", "skeleton/celebrate/jiesuan.atlas", indent=None)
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


def confetti():
    write_json("animation/effect_sahua.plist", {
        "duration": 2.5, "maxParticles": 160, "emissionRate": 70, "life": 2.6, "lifeVar": 0.6,
        "angle": 270, "angleVar": 30, "speed": 160, "speedVar": 60, "gravity": [0, -120],
        "sourceVar": [320, 10], "startSize": 16, "startSizeVar": 6, "endSize": 12,
        "startSpin": 0, "startSpinVar": 180, "endSpin": 360, "endSpinVar": 180,
        "startColor": [255, 120, 160, 255], "startColorVar": [0, 120, 90, 0],
        "endColor": [255, 220, 120, 200], "blend": "normal", "positionType": "free"})


def main(argv=None):
    setup(argv, __doc__)
    celebration()
    title_skeleton()
    confetti()


if __name__ == "__main__":
    main()
