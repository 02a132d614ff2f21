#!/usr/bin/env python3
"""Writes the lottery's layout, with the timeline of its gift box, into res/ui/. Its pictures come
from art/lottery.art, which also gives where each toy part lies on its whole toy."""
import os
import re

from layoutlib import FONT, img, node, panel, root_node, setup, text, write_layout
from layoutlib import frame_key as key

PINK = (200, 60, 120)
TOYS = [  # UI_Name, picture stem, number of parts
    ("Img_Toy_Teddy", "teddy", 3),
    ("Img_Toy_Car", "car", 3),
    ("Img_Toy_Robot", "robot", 3),
    ("Img_Toy_Doll", "doll", 3),
    ("Img_Toy_Duck", "duck", 3),
    ("Img_Toy_Train", "train", 2),
]
ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "lottery.art")
DRAWING_UNITS = 36  # a picture-set drawing is 36 units square


def art_lines():
    """The lottery's picture lines by file: (width, height, {key: value})."""
    lines = {}
    with open(ART) as f:
        for line in f:
            words = line.split()
            if len(words) < 3 or words[0].startswith("#"):
                continue
            w, h = (int(v) for v in words[1].split("x"))
            lines[words[0]] = (w, h, dict(word.split("=", 1) for word in words[3:] if "=" in word))
    return lines


def part_positions(stem, parts, lines):
    """Where each part's picture lies on the whole toy's picture, so that it covers its own place on
    the pale drawing: the whole drawing fills the picture inside its margin, the parts are crops of it."""
    size, _, keys = lines["imgs/lottery/%s_whole.png" % stem]
    pad = int(keys.get("pad", 0))
    unit = (size - 2 * pad) / DRAWING_UNITS
    out = []
    for i in range(parts):
        _, _, part = lines["imgs/lottery/%s_%d.png" % (stem, i + 1)]
        x, y, w, h = (float(v) for v in re.split(",", part["crop"]))
        # The drawing's y runs down, the layout's up.
        out.append((round(pad + (x + w / 2) * unit, 2), round(size - pad - (y + h / 2) * unit, 2)))
    return out


def lottery():
    dot = "imgs/lottery/dot.png"
    lines = art_lines()
    toys = []
    for ui_name, stem, parts in TOYS:
        children = [img("Img_Part_%d" % (i + 1), "imgs/lottery/%s_%d.png" % (stem, i + 1), p)
                    for i, p in enumerate(part_positions(stem, parts, lines))]
        toys.append(img(ui_name, "imgs/lottery/%s_whole.png" % stem, (320, 470), scale=0, children=children))
    # The lid reaches over the body's top, as the pictures' lines say.
    box = node("Node", "ani_lottery_box_3", (320, 400), size=[250, 220], children=[
        img("Img_Box_Body", "imgs/lottery/box_body.png", (0, 70)),
        img("Img_Box_Lid", "imgs/lottery/box_lid.png", (0, 185)),
    ])
    root = root_node([
        img("Img_Bg", "imgs/lottery/lottery_bg.png", (320, 480)),
        panel("Panel_Role", (0, 0), (640, 960), children=[
            img("Img_Dot_Role_1", dot, (-160, 180)),
            img("Img_Dot_Role_2", dot, (320, 180)),
            text("Txt_Role_Tip", "You tidied the room!", (320, 800), 40, PINK, FONT),
            panel("Panel_Click", (0, 0), (640, 960), overlaps="*"),
        ]),
        # The tap surface of the prize screen: it lies under the menu on purpose.
        panel("Panel_Game", (0, 0), (640, 960), visible=False, overlaps="*", children=[
            img("ani_common_light_1", "imgs/lottery/light_1.png", (320, 520)),
            img("ani_common_light_2", "imgs/lottery/light_2.png", (320, 520)),
            box,
            img("Img_Dot_1", dot, (320, 470)),
            # Where the prizes land: the toy (340 high) clear of the menu's day calendar.
            img("Img_Dot_2", dot, (320, 675)),
            # Below the gift box: the menu's day calendar stands over the top of the screen.
            text("Txt_Game_Tip", "Your prize!", (320, 300), 40, PINK, FONT),
        ]),
        panel("Panel_Toy", (0, 0), (640, 960), children=[
            img("Image_Coin", "imgs/lottery/coin.png", (320, 470), scale=0, children=[
                text("Txt_Gold", "0", (60, 60), 44, (120, 70, 0), FONT),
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
    write_layout("ui/UI_Lottery.csb", root, timeline)


def main(argv=None):
    setup(argv, __doc__)
    lottery()


if __name__ == "__main__":
    main()
