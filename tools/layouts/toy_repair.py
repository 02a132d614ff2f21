#!/usr/bin/env python3
"""Writes the toy repair window's layout, the repair picture of each toy (ui/Node_Toy_Repair.csb) and
the stitch skeleton (res/skeleton/button/). The pictures, and the sprite sheet the skeleton's atlas
is cut from, come from art/toy_repair.art."""
from layoutlib import setup, write_atlas, write_json
from room_common import layer, picture as img

TOYS = [  # UI_Name, short name, parts, node name, repair kind, chips
    ("Img_Toy_Teddy", "teddy", 3, "Node_Toy_Teddy", "sew", 0),
    ("Img_Toy_Car", "car", 3, "Node_Toy_Car", "clean", 0),
    ("Img_Toy_Robot", "robot", 3, "Node_Toy_Robot", "chips", 4),
    ("Img_Toy_Doll", "doll", 3, "Node_Toy_Doll", "sew", 0),
    ("Img_Toy_Duck", "duck", 3, "Node_Toy_Duck", "clean", 0),
    ("Img_Toy_Train", "train", 2, "Node_Toy_Train", "chips", 5),
]


TRAY_X = 281


def repair_window():
    # Narrowed and left of the middle: its right end stays clear of the menu's video button.
    tray = img("Img_Tray", "imgs/toyrepair/tray.png", (TRAY_X, 110), scale=0.86, children=[
        img("Img_Neelde", "imgs/toyrepair/needle.png", (120, 85), children=[
            img("Img_Neelde_Block", "imgs/toyrepair/needle_tip.png", (20, 138)),
            img("Img_Neelde_Animation", "imgs/toyrepair/needle_hand.png", (20, 60), visible=False)]),
        img("Img_Rag", "imgs/toyrepair/rag.png", (280, 85), children=[
            img("Img_Rag_Dot", "imgs/toyrepair/rag_dot.png", (65, 50))]),
        img("Img_Chips_Dot1", "imgs/toyrepair/dot.png", (120, 85)),
        img("Img_Chips_Dot2", "imgs/toyrepair/dot.png", (280, 85)),
        img("Img_Chips_Dot3", "imgs/toyrepair/dot.png", (440, 85))])
    tools = [tray, img("Img_Tray_Dot1", "imgs/toyrepair/dot.png", (TRAY_X, 110)),
             img("Img_Tray_Dot2", "imgs/toyrepair/dot.png", (TRAY_X, -120))]
    write_json("ui/UI_Module_StudyRoom_Toy.csb", {"version": 1, "root": {
        "type": "Node", "name": "Root", "size": [640, 960], "children": [
            # Covers the study room: nothing under the repair takes a tap.
            layer("Panel_Game", [], touch=True, bgColor=[0, 0, 0], bgOpacity=150, overlaps="*"),
            layer("Panel_Item", []), layer("Panel_Tools", tools),
            {"type": "Button", "name": "Btn_Close", "file": "imgs/toyrepair/btn_close.png", "pos": [580, 900]}]}})


def toy_node(short, node, kind, chips):
    kids = [img("Img_Board", "imgs/toyrepair/board.png", (0, 0)), img("Img_Toy", "imgs/toyrepair/%s.png" % short, (0, 0))]
    if kind == "sew":
        kids += [img("Img_Repair_Damage1", "imgs/toyrepair/tear_1.png", (0, -40)),
                 img("Img_Repair_Damage2", "imgs/toyrepair/tear_2.png", (0, -40), visible=False),
                 img("Img_Repair_Damage3", "imgs/toyrepair/tear_3.png", (0, -40), visible=False),
                 img("Img_Repair_Damage4", "imgs/toyrepair/seam.png", (0, -40), visible=False)]
        kids += [img("Img_Repair_Dot%d" % (n + 1), "imgs/toyrepair/dot.png", p)
                 for n, p in enumerate([(-40, -40), (0, -40), (40, -40), (0, -40)])]
    elif kind == "clean":
        kids.append(img("Img_Repair_Mask", "imgs/toyrepair/dirt_mask.png", (0, 0)))
    else:
        spots = [(-70, 70), (70, 70), (-70, -70), (70, -70)] if chips == 4 else \
                [(-130, 0), (-65, 0), (0, 0), (65, 0), (130, 0)]
        for n, p in enumerate(spots):
            kids.append(img("Img_Repair_Chip%d_Mask" % (n + 1), "imgs/toyrepair/chip_mask.png", p, visible=False))
            kids.append(img("Img_Repair_Chip%d" % (n + 1), "imgs/toyrepair/chip.png", p, tag=1))
    return {"type": "Node", "name": node, "children": kids}


def repair_picture():
    write_json("ui/Node_Toy_Repair.csb", {"version": 1, "root": {
        "type": "Node", "name": "Root",
        "children": [toy_node(s, n, k, c) for (_, s, _, n, k, c) in TOYS]}})


def stitch_skeleton():
    write_atlas("skeleton/button/skeleton_parts.plist", "skeleton/button/skeleton.atlas")
    write_json("skeleton/button/skeleton.json", {
        "parts": [{"name": "thread", "picture": "thread", "pivot": [0, 0.5]},
                  {"name": "needle", "picture": "needle", "pivot": [0.5, 0.2]}],
        "animations": {"animation": {
            "duration": 1.2,
            "parts": {"thread": {"scale": [{"t": 0, "v": [0, 1]}, {"t": 0.5, "v": [0, 1]}, {"t": 1.1, "v": [1, 1]}]},
                      "needle": {"pos": [{"t": 0, "v": [0, 0]}, {"t": 0.5, "v": [0, 0], "ease": "sineInOut"},
                                         {"t": 1.1, "v": [80, 0]}],
                                 "rotation": [{"t": 0.5, "v": 0}, {"t": 0.8, "v": 30}, {"t": 1.1, "v": 0}]}}}}})


def main(argv=None):
    setup(argv, __doc__)
    repair_window()
    repair_picture()
    stitch_skeleton()


if __name__ == "__main__":
    main()
