#!/usr/bin/env python3
"""Writes the room preview's layout into res/ui/. Its pictures come from art/room_preview.art."""
from layoutlib import full_panel, node, root_node, setup, write_layout


def layout(rel, children):
    """Writes a layout whose root has no position, without a final newline."""
    write_layout(rel, root_node(children, pos=None), newline=False)


def room_preview():
    layout("ui/UI_ScenePreview.csb", [full_panel("Panel_Game", children=[
        full_panel("Panel_Mask", touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=40, visible=False),
        node("ImageView", "Img_Dot_1", [80, 180], file="imgs/scenePreview/dot.png"),
        node("ImageView", "Img_Dot_2", [320, 180], file="imgs/scenePreview/dot.png"),
        full_panel("Panel_Picture", touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=150, children=[
            # behind the picture until the girl takes it
            node("ImageView", "Img_Shaddow", [320, 520], file="imgs/scenePreview/shadow.png"),
            node("ImageView", "Img_Preview", [320, 520], file="imgs/scenePreview/preview_home.png", children=[
                node("ImageView", "Img_Close", [490, 370], file="imgs/scenePreview/btn_close.png", touch=True)])])])])


def main(argv=None):
    setup(argv, __doc__)
    room_preview()


if __name__ == "__main__":
    main()
