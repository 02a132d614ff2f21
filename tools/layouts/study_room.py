#!/usr/bin/env python3
"""Writes the study room's layout and the timeline of the exclamation mark over a toy with news into
res/ui/. Their pictures come from art/study_room.art; the shelf's toy icons from art/foundation.art."""
from layoutlib import setup, write_json
from room_common import layer, picture as img
from toy_repair import TOYS

SLOTS = [(140, 650), (320, 650), (500, 650), (140, 400), (320, 400), (500, 400)]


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
    write_json("ui/UI_Module_StudyRoom.csb", {"version": 1, "root": {
        "type": "Node", "name": "Root", "size": [640, 960], "children": [
            img("Img_Bg", "imgs/study/study_bg.png", (320, 480)),
            layer("Panel_Game", shelf), layer("Panel_Item", toys), layer("Panel_Tools", tools),
            layer("Panel_Hero", [])]}})


def exclamation():
    write_json("ui/Node_Exclamation.csb", {"version": 1, "root": {
        "type": "Node", "name": "Root", "children": [img("Img_Mark", "imgs/study/exclamation.png", (0, 0))]},
        "timeline": {"fps": 60, "duration": 60,
                     "animations": [{"name": "animationTips", "start": 0, "end": 60}],
                     "tracks": {"Img_Mark": {
                         "scale": [{"f": 0, "v": 1, "ease": "sineInOut"}, {"f": 30, "v": 1.2, "ease": "sineInOut"},
                                   {"f": 60, "v": 1}],
                         "position": [{"f": 0, "v": [0, 0], "ease": "sineInOut"},
                                      {"f": 30, "v": [0, 8], "ease": "sineInOut"}, {"f": 60, "v": [0, 0]}]}}}})


def main(argv=None):
    setup(argv, __doc__)
    study_room()
    exclamation()


if __name__ == "__main__":
    main()
