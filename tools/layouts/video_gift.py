#!/usr/bin/env python3
"""Writes the layout of the video gift offer into res/ui/. Its pictures come from art/video_gift.art;
its close button from art/earn_coins.art."""
from layoutlib import full_panel, node, root_node, setup, write_layout


def layout(rel, children):
    """Writes a layout whose root has no position, without a final newline."""
    write_layout(rel, root_node(children, pos=None), newline=False)


def video_gift():
    layout("ui/UI_Reward_Video.csb", [full_panel("Panel_Game", touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=150, children=[
        node("ImageView", "Img_Center", [320, 480], file="imgs/reward/video_bg.png", children=[
            node("Button", "Btn_Video", [260, 90], file="imgs/reward/btn_watch.png"),
            node("Button", "Btn_Close", [490, 410], file="imgs/reward/btn_close.png")]),
        full_panel("Panel_Spine", touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=90, children=[
            node("ImageView", "Img_Wait", [320, 480], file="imgs/reward/waiting.png")])])])


def main(argv=None):
    setup(argv, __doc__)
    video_gift()


if __name__ == "__main__":
    main()
