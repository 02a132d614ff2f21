#!/usr/bin/env python3
"""Writes the unlock window's layout into res/ui/. Its pictures come from art/unlock.art; the room
icon from art/foundation.art and the coin from art/windows.art."""
from layoutlib import FONT, btn, img, panel, root_node, setup, text, write_layout


def unlock():
    root = root_node([
        panel("Panel_Game", (0, 0), (640, 960), touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=150, children=[
            img("Img_Center", "imgs/unlock/dialog.png", (320, 480), children=[
                text("Txt_Title", "Open this room?", (260, 500), 36, (224, 120, 0), FONT),
                text("Txt_Name", "", (260, 445), 32, (80, 50, 20), FONT),
                img("Img_Item", "imgs/unlock/item.png", (260, 290), touch=True, children=[
                    img("Img_Item_Icon", "imgs/module/icon_parlour.png", (150, 150)),
                    img("Img_Coin", "imgs/common/ui_coin_icon.png", (110, 45)),
                    text("Txt_Gold", "0", (170, 45), 36, (120, 70, 0), FONT),
                ]),
                btn("Btn_More", "imgs/unlock/btn_more.png", (260, 80)),
                btn("Btn_Close", "imgs/unlock/btn_close.png", (480, 520)),
            ]),
        ]),
    ])
    write_layout("ui/UI_UnlockItem.csb", root)


def main(argv=None):
    setup(argv, __doc__)
    unlock()


if __name__ == "__main__":
    main()
