#!/usr/bin/env python3
"""Writes the loading screen's layout, with its timeline, into res/ui/. Its pictures come from
art/windows.art."""
from layoutlib import img, node, setup, text, write_layout
from layoutlib import frame_key as key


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
    write_layout("ui/UI_Loading.csb", root, {"fps": 60, "duration": 60,
                                   "animations": [{"name": "aniLoading", "start": 0, "end": 60}],
                                   "tracks": tracks})


def main(argv=None):
    setup(argv, __doc__)
    loading()


if __name__ == "__main__":
    main()
