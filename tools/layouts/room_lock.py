#!/usr/bin/env python3
"""Writes the room lock's layout into res/ui/. Its picture comes from art/room_lock.art; the back
button from art/windows.art."""
from layoutlib import FONT, btn, img, panel, root_node, setup, text, write_layout


def room_lock():
    root = root_node([
        panel("Panel_Game", (0, 0), (640, 960), touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=140),
        btn("Btn_Back", "imgs/menu/btn_back.png", (60, 900)),
        img("Img_Lock", "imgs/lock/lock_big.png", (320, 480), children=[
            text("Txt_Lock", "Tap to open", (95, -30), 32, (255, 255, 255), FONT),
        ]),
    ])
    write_layout("ui/UI_Lock.csb", root)


def main(argv=None):
    setup(argv, __doc__)
    room_lock()


if __name__ == "__main__":
    main()
