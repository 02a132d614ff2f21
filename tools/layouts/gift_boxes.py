#!/usr/bin/env python3
"""Writes the gift boxes' layout into res/ui/ and the gift box skeleton into res/skeleton/giftbox/.
The pictures, and the sprite sheet the skeleton's atlas is cut from, come from art/gift_boxes.art;
the coin from art/earn_coins.art."""
from layoutlib import full_panel, node, root_node, setup, write_layout
from layoutlib import write_atlas, write_json
from layoutlib import time_key as k

BROWN = [90, 55, 25]


def layout(rel, children):
    """Writes a layout whose root has no position, without a final newline."""
    write_layout(rel, root_node(children, pos=None), newline=False)


def gift_boxes():
    boxes = [node("ImageView", "Block_%d" % n, [x, y], file="imgs/reward/block.png", touch=True)
             for n, (x, y) in enumerate([(140, 340), (400, 340), (140, 120), (400, 120)], 1)]
    layout("ui/UI_Reward_Video_GetGift.csb", [full_panel("Panel_Game", touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=170, children=[
        node("ImageView", "Img_Center", [320, 557], file="imgs/reward/reward_bg.png", children=[
            # The boxes' own board, under them and apart from the window below (the centre image
            # itself is not drawn).
            node("ImageView", "Img_Board", [270, 232], file="imgs/reward/gift_board.png"),
            node("ImageView", "Img_Title", [270, 520], file="imgs/reward/gift_title.png")] + boxes + [
            node("ImageView", "Img_Reward", [270, -60], file="imgs/reward/reward_tag.png", visible=False, children=[
                node("ImageView", "Img_Reward_Icon", [32, 35], file="imgs/reward/coin.png", scale=0.22),
                node("Text", "Text_X", [68, 35], text="x", fontSize=30, textColor=BROWN),
                node("Text", "Text_Number", [108, 35], text="0", fontSize=36, textColor=BROWN)])])])])


def gift_box_skeleton():
    skins = {"default": {"box": "box_0", "lid": "lid_0"}}
    for i, name in enumerate(["skins", "skins1", "skins2", "skins3"]):
        skins[name] = {"box": "box_%d" % i, "lid": "lid_%d" % i}
    fade = [k(0, [255, 255, 255, 255]), k(0.6, [255, 255, 255, 255]), k(1.0, [255, 255, 255, 0])]
    write_json("skeleton/giftbox/baohe.json", {
        "parts": [{"name": "box", "pos": [0, -65], "picture": "box", "pivot": [0.5, 0]},
                  # The lid sits on the body's top (80 high), reaching 8 down over it.
                  {"name": "lid", "parent": "box", "pos": [0, 72], "picture": "lid", "pivot": [0.5, 0]}],
        "skins": skins,
        "animations": {
            "baohe01": {"duration": 1.0, "parts": {
                "box": {"scale": [k(0, [1, 1], "sineInOut"), k(0.5, [1.05, 0.95], "sineInOut"), k(1.0, [1, 1])]},
                "lid": {"pos": [k(0, [0, 0]), k(0.5, [0, 5]), k(1.0, [0, 0])]}}},
            "baohe03": {"duration": 1.0, "parts": {
                "box": {"scale": [k(0, [1, 1]), k(0.15, [1.2, 0.8], "backOut"), k(0.4, [1, 1])]},
                "lid": {"pos": [k(0, [0, 0], "quadOut"), k(0.5, [50, 110])], "rotation": [k(0, 0), k(0.5, -50)],
                        "color": fade}}},
            "baohe04": {"duration": 0.8, "parts": {
                "lid": {"pos": [k(0, [0, 0], "quadOut"), k(0.4, [30, 70])], "rotation": [k(0, 0), k(0.4, -35)],
                        "color": [k(0, [255, 255, 255, 255]), k(0.5, [255, 255, 255, 255]),
                                  k(0.8, [255, 255, 255, 0])]}}}}}, newline=False)
    write_atlas("skeleton/giftbox/baohe.plist", "skeleton/giftbox/baohe.atlas", newline=False)


def main(argv=None):
    setup(argv, __doc__)
    gift_boxes()
    gift_box_skeleton()


if __name__ == "__main__":
    main()
