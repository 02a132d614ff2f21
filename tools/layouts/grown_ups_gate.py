#!/usr/bin/env python3
"""Writes the grown-ups gate's layout into res/ui/. Its pictures come from art/grown_ups_gate.art."""
from layoutlib import full_panel, node, root_node, setup, write_layout

DARK = [60, 60, 110]


def layout(rel, children):
    """Writes a layout whose root has no position, without a final newline."""
    write_layout(rel, root_node(children, pos=None), newline=False)


def grown_ups_gate():
    tiles = [node("ImageView", "Img_Tile_%d" % (i + 1), [8 + i * 104, 10], anchor=[0, 0], file="imgs/shop/tile.png",
                  children=[node("Text", "Txt_Num", [45, 45], text="0", fontSize=48, textColor=DARK)])
             for i in range(5)]
    layout("ui/UI_PayCheck.csb", [full_panel("Panel_Game", touch=True, overlaps="*", children=[
        node("ImageView", "Img_Bg", [320, 480], file="imgs/shop/paycheck_bg.png"),
        node("Panel", "Panel_Content", [320, 480], anchor=[0.5, 0.5], size=[560, 560], children=[
            node("ImageView", "Img_Panel", [280, 280], file="imgs/shop/paycheck_panel.png"),
            node("Text", "Txt_Title", [280, 505], text="", fontSize=40, textColor=DARK),
            node("Text", "Txt_Tip", [280, 440], text="", fontSize=22, textColor=DARK, size=[500, 70]),
            node("Text", "Txt_Num1", [90, 340], text="0", fontSize=64, textColor=DARK),
            node("Text", "Txt_Tag1", [170, 340], text="+", fontSize=64, textColor=DARK),
            node("Text", "Txt_Num2", [250, 340], text="0", fontSize=64, textColor=DARK),
            node("Text", "Txt_Eq", [325, 340], text="=", fontSize=64, textColor=DARK),
            node("Panel", "Panel_Num", [360, 285], size=[110, 110], children=[
                node("ImageView", "Img_Slot", [55, 55], file="imgs/shop/slot.png"),
                node("Text", "Txt_Num3", [55, 55], text="", fontSize=64, textColor=DARK, visible=False)]),
            node("ImageView", "Img_Flag", [510, 340], file="imgs/shop/ui_flag_0.png", visible=False),
            node("ListView", "ListView_A", [20, 60], size=[520, 110], children=tiles),
            # On the card's corner, clear of the photo window's close button in the screen's corner.
            node("Button", "Btn_Close", [540, 540], file="imgs/shop/btn_close.png")])])])


def main(argv=None):
    setup(argv, __doc__)
    grown_ups_gate()


if __name__ == "__main__":
    main()
