#!/usr/bin/env python3
"""Writes the layout of the toilet, the bathroom with its three hot spots, into res/ui/. Its pictures
come from art/toilet.art. Its sub-rooms' scripts (wash_basin.py, toilet_bowl.py, bathtub.py) share
the room frame and tools made here."""
from layoutlib import img, node, setup
from room_common import DOT, panel, write_room


def room(bg, game, items, tools, dot1, dot2, covers=False):
    """The frame of the toilet and its sub-rooms: background, the four layers and the markers. A
    sub-room's background covers the toilet under it."""
    return node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", bg, (320, 480), **({"overlaps": "*"} if covers else {})),
        panel("Panel_Game", children=game),
        panel("Panel_Item", children=items),
        panel("Panel_Tools", children=tools),
        panel("Panel_Hero"),
        panel("Panel_Location", children=[img("Img_Dot_1", DOT, dot1), img("Img_Dot_2", DOT, dot2)]),
    ])


def rag(pos):
    # The rag's dot (where it erases dust) at the middle of its 110x80 picture.
    return img("Img_Tools_Rag", "imgs/items/tool_rag.png", pos, children=[img("Img_Prop_Dot", DOT, (55, 40))])


def water_panel(file, points):
    return panel("Panel_Water", children=[img("Img_Dirty_Water_%d" % (i + 1), file, p)
                                          for i, p in enumerate(points)])


def toilet():
    game = [
        img("Img_Light", "imgs/toilet/light.png", (320, 765)),  # under the menu's calendar
        img("Img_Sink", "imgs/toilet/hub_sink.png", (130, 560), children=[
            img("Img_Dirty", "imgs/toilet/hub_dirty_sink.png", (100, 150))]),
        img("Img_Toilet", "imgs/toilet/hub_toilet.png", (500, 560), children=[
            img("Img_Dirty", "imgs/toilet/hub_dirty_toilet.png", (90, 120))]),
        img("Img_Bathtub", "imgs/toilet/hub_bathtub.png", (320, 290), children=[
            img("Img_Dirty", "imgs/toilet/hub_dirty_bathtub.png", (260, 115), children=[
                node("Particle", "Particle_1", (200, 110), particle="animation/toilet_bathtub_flies.plist")])]),
    ]
    write_room("UI_Module_Toilet.csb", room("imgs/toilet/toilet_bg.png", game, [], [], (740, 300), (560, 240)))


def main(argv=None):
    setup(argv, __doc__)
    toilet()


if __name__ == "__main__":
    main()
