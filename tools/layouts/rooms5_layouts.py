#!/usr/bin/env python3
"""Writes the study room's and the toy repair's layouts, the exclamation mark's timeline, and the stitch
skeleton into res/. Pictures come from art/rooms5.art: run the asset
script first. Run from the repository root."""
import json
import os
import sys

RES = sys.argv[1] if len(sys.argv) > 1 else "res"

TOYS = [  # UI_Name, short name, parts, node name, repair kind, chips
    ("Img_Toy_Teddy", "teddy", 3, "Node_Toy_Teddy", "sew", 0),
    ("Img_Toy_Car", "car", 3, "Node_Toy_Car", "clean", 0),
    ("Img_Toy_Robot", "robot", 3, "Node_Toy_Robot", "chips", 4),
    ("Img_Toy_Doll", "doll", 3, "Node_Toy_Doll", "sew", 0),
    ("Img_Toy_Duck", "duck", 3, "Node_Toy_Duck", "clean", 0),
    ("Img_Toy_Train", "train", 2, "Node_Toy_Train", "chips", 5),
]
SLOTS = [(140, 650), (320, 650), (500, 650), (140, 400), (320, 400), (500, 400)]


def write(path, doc):
    full = os.path.join(RES, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def img(name, file, pos, **kw):
    n = {"type": "ImageView", "name": name, "file": file, "pos": list(pos)}
    n.update(kw)
    return n


def panel(name, children, **kw):
    n = {"type": "Panel", "name": name, "size": [640, 960], "touch": False, "children": children}
    n.update(kw)
    return n


def shelf_widget(ui_name, short, parts, slot):
    kids = [img("Img_Preview", "imgs/toy/icon_%s.png" % short, (75, 75))]
    spots = [(75, 115), (75, 72), (75, 30)] if parts == 3 else [(40, 75), (110, 75)]
    for j in range(parts):
        kids.append(img("Img_Part_%d" % (j + 1), "imgs/study/part_%s_%d.png" % (short, j + 1), spots[j]))
    kids.append(img("Img_Icon_New", "imgs/study/icon_new.png", (36, 138)))
    kids.append({"type": "ProjectNode", "name": "Node_Exclamation", "file": "ui/Node_Exclamation.csb",
                 "pos": [134, 150]})
    return img(ui_name, "imgs/study/toy_slot.png", slot, children=kids)


def study_room():
    shelf = [img("Img_Shelf", "imgs/study/shelf.png", (320, 525)),
             img("Img_Board_1", "imgs/study/shelf_board.png", (320, 560)),
             img("Img_Board_2", "imgs/study/shelf_board.png", (320, 310))]
    toys = [shelf_widget(u, s, p, SLOTS[i]) for i, (u, s, p, _, _, _) in enumerate(TOYS)]
    tools = [img("Img_Exit", "imgs/study/btn_exit.png", (75, 900)),
             img("Img_MiniGame", "imgs/study/btn_minigame.png", (200, 130)),
             img("Img_Video", "imgs/study/btn_video.png", (440, 190)),  # clear of the menu's video buttons
             # Left of the calendar: the menu's coin board comes back at the top right after a repair.
             img("Img_ET", "imgs/study/et_friend.png", (230, 880))]
    write("ui/UI_Module_StudyRoom.csb", {"version": 1, "root": {
        "type": "Node", "name": "Root", "size": [640, 960], "children": [
            img("Img_Bg", "imgs/study/study_bg.png", (320, 480)),
            panel("Panel_Game", shelf), panel("Panel_Item", toys), panel("Panel_Tools", tools),
            panel("Panel_Hero", [])]}})


def exclamation():
    write("ui/Node_Exclamation.csb", {"version": 1, "root": {
        "type": "Node", "name": "Root", "children": [img("Img_Mark", "imgs/study/exclamation.png", (0, 0))]},
        "timeline": {"fps": 60, "duration": 60,
                     "animations": [{"name": "animationTips", "start": 0, "end": 60}],
                     "tracks": {"Img_Mark": {
                         "scale": [{"f": 0, "v": 1, "ease": "sineInOut"}, {"f": 30, "v": 1.2, "ease": "sineInOut"},
                                   {"f": 60, "v": 1}],
                         "position": [{"f": 0, "v": [0, 0], "ease": "sineInOut"},
                                      {"f": 30, "v": [0, 8], "ease": "sineInOut"}, {"f": 60, "v": [0, 0]}]}}}})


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
    write("ui/UI_Module_StudyRoom_Toy.csb", {"version": 1, "root": {
        "type": "Node", "name": "Root", "size": [640, 960], "children": [
            # Covers the study room: nothing under the repair takes a tap.
            panel("Panel_Game", [], touch=True, bgColor=[0, 0, 0], bgOpacity=150, overlaps="*"),
            panel("Panel_Item", []), panel("Panel_Tools", tools),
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
    write("ui/Node_Toy_Repair.csb", {"version": 1, "root": {
        "type": "Node", "name": "Root",
        "children": [toy_node(s, n, k, c) for (_, s, _, n, k, c) in TOYS]}})


def stitch_skeleton():
    with open(os.path.join(RES, "skeleton/button/skeleton_parts.plist")) as f:
        sheet = json.load(f)
    regions = {os.path.splitext(os.path.basename(k))[0]: [r["x"], r["y"], r["w"], r["h"]]
               for k, r in sheet["frames"].items()}
    write("skeleton/button/skeleton.atlas", {"image": sheet["texture"], "regions": regions})
    write("skeleton/button/skeleton.json", {
        "parts": [{"name": "thread", "picture": "thread", "pivot": [0, 0.5]},
                  {"name": "needle", "picture": "needle", "pivot": [0.5, 0.2]}],
        "animations": {"animation": {
            "duration": 1.2,
            "parts": {"thread": {"scale": [{"t": 0, "v": [0, 1]}, {"t": 0.5, "v": [0, 1]}, {"t": 1.1, "v": [1, 1]}]},
                      "needle": {"pos": [{"t": 0, "v": [0, 0]}, {"t": 0.5, "v": [0, 0], "ease": "sineInOut"},
                                         {"t": 1.1, "v": [80, 0]}],
                                 "rotation": [{"t": 0.5, "v": 0}, {"t": 0.8, "v": 30}, {"t": 1.1, "v": 0}]}}}}})


study_room()
exclamation()
repair_window()
repair_picture()
stitch_skeleton()
