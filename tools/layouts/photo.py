#!/usr/bin/env python3
"""Writes the photo window's layout into res/ui/. Its pictures come from art/photo.art."""
from layoutlib import full_panel, node, root_node, setup, write_layout


def layout(rel, children):
    """Writes a layout whose root has no position, without a final newline."""
    write_layout(rel, root_node(children, pos=None), newline=False)


def photo():
    layout("ui/UI_Capture.csb", [full_panel("Panel_Game", touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=150, children=[
        node("ImageView", "Img_Capture", [320, 480], file="imgs/capture/capture_bg.png", children=[
            node("Panel", "Panel_Capture", [90, 180], size=[400, 600], bgColor=[255, 255, 255]),
            node("ImageView", "Img_Frame", [290, 480], file="imgs/capture/frame.png"),
            node("Button", "Btn_Share", [110, 90], file="imgs/capture/btn_share.png"),
            node("Button", "Btn_Email", [290, 90], file="imgs/capture/btn_email.png"),
            node("Button", "Btn_Photos", [470, 90], file="imgs/capture/btn_photos.png"),
            node("Button", "Btn_Close", [545, 825], file="imgs/capture/btn_close.png")])])])


def main(argv=None):
    setup(argv, __doc__)
    photo()


if __name__ == "__main__":
    main()
