#!/usr/bin/env python3
"""Writes the earn-coins window's layout into res/ui/. Its pictures come from art/earn_coins.art."""
from layoutlib import full_panel, node, root_node, setup, write_layout

BROWN = [90, 55, 25]


def layout(rel, children):
    """Writes a layout whose root has no position, without a final newline."""
    write_layout(rel, root_node(children, pos=None), newline=False)


def gold(amount):
    return [node("ImageView", "Img_Coin", [70, 36], file="imgs/reward/coin.png"),
            node("Text", "Txt_Gold", [128, 36], text=amount, fontSize=40, textColor=[255, 255, 255],
                 outline=[90, 40, 0, 255, 2])]


def earn_coins():
    layout("ui/UI_Reward.csb", [full_panel("Panel_Game", touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=150, children=[
        node("ImageView", "Img_Center", [320, 480], file="imgs/reward/reward_bg.png", children=[
            node("Text", "Txt_Title", [270, 480], text="Get more coins!", fontSize=40, textColor=BROWN),
            node("Button", "Btn_Minigame", [140, 260], file="imgs/reward/btn_minigame.png", children=gold("30")),
            node("Button", "Btn_Video", [400, 260], file="imgs/reward/btn_video.png", children=gold("10")),
            node("Button", "Btn_Close", [510, 530], file="imgs/reward/btn_close.png")])])])


def main(argv=None):
    setup(argv, __doc__)
    earn_coins()


if __name__ == "__main__":
    main()
