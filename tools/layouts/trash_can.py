#!/usr/bin/env python3
"""Writes the node of the rooms' trash can lid, which opens and shuts as rubbish goes in
(res/ui/Node_Trash.csb). Its picture comes from art/rooms.art."""
from layoutlib import frame_key as key
from layoutlib import node, setup, sprite, write_layout


def trash_lid():
    root = node("Node", "Node_Trash", None, children=[
        sprite("Img_Lid", "imgs/rooms/trash_lid.png", (0, 0), anchor=[0.05, 0.2])])
    timeline = {"fps": 60, "duration": 30,
                "animations": [{"name": "animation_open", "start": 0, "end": 15},
                               {"name": "animation_close", "start": 16, "end": 30}],
                "tracks": {"Img_Lid": {
                    "position": [key(0, [-70, 0]), key(15, [-70, 10]), key(16, [-70, 10]), key(30, [-70, 0])],
                    "rotation": [key(0, 0, "backOut"), key(15, -75), key(16, -75, "bounceOut"), key(30, 0)]}}}
    write_layout("ui/Node_Trash.csb", root, timeline, newline=False)


def main(argv=None):
    setup(argv, __doc__)
    trash_lid()


if __name__ == "__main__":
    main()
