#!/usr/bin/env python3
"""Writes the layout of the balcony's flower pot window into res/ui/ and the growing flower's
skeleton into res/skeleton/flower/. The pictures, and the sprite sheet the skeleton's atlas is cut
from, come from art/flower_pot.art."""
from layoutlib import img, setup, write_atlas, write_json
from layoutlib import time_key as k
from room_common import DOT, location, panel, write_room

OFF = (740, 235)   # where the tools wait, right of the screen
REST = (560, 235)  # where they rest while in use, clear of the menu's video button below


def flower_pot():
    f = "imgs/balcony/flower/"
    game = panel("Panel_Game", children=[img("Img_FlowerPot", f + "flowerpot.png", (320, 380))])
    item = panel("Panel_Item", children=[
        img("Img_Soil", f + "soil.png", (320, 455), visible=False),
        img("Img_Sead", f + "seed.png", (320, 465), visible=False),
        panel("Panel_Item_Collision", (320, 560), (260, 240), anchor=[0.5, 0.5]),
        img("Img_Flower", DOT, (320, 460), visible=False),
    ])
    area = f + "tool_area.png"
    tools = panel("Panel_Tools", children=[
        img("Img_Tools_Shovel", area, OFF), img("Img_Tools_SeedBag", area, OFF),
        img("Img_Tools_WateringCan", area, OFF)])
    # The window covers the balcony: its root takes every touch that nothing in it claims.
    root = panel("Root", size=(640, 960), touch=True, overlaps="*", children=[
        img("Img_Bg", f + "flower_bg.png", (320, 480)), game, item, tools, location(OFF, REST)])
    write_room("UI_Module_Balcony_Flower.csb", root, indent=None)


def flower_skeleton():
    write_atlas("skeleton/flower/skeleton.plist", "skeleton/flower/skeleton.atlas", indent=None)
    parts = [
        {"name": "root", "pivot": [0.5, 0]},
        {"name": "stem", "parent": "root", "picture": "stem", "pivot": [0.5, 0]},
        # each leaf grows out of the stem: its inner end is its pivot, inside the stem
        {"name": "leaf_l", "parent": "stem", "pos": [-2, 50], "picture": "leaf", "rotation": 20, "pivot": [1, 0.5]},
        {"name": "leaf_r", "parent": "stem", "pos": [2, 70], "picture": "leaf", "rotation": -20, "pivot": [0, 0.5]},
        {"name": "sprout", "parent": "root", "pos": [0, 10], "picture": "sprout"},
        # the head's middle on the stem's top end, so it sits on the stem at every size
        {"name": "head", "parent": "stem", "pos": [0, 116], "picture": "head"},
    ]
    skins = {"default": {}}
    for n in range(1, 7):
        skins["00%d" % n] = {"head": "head_00%d" % n}

    def stage(stem0, stem1, head0, head1, sprout0, sprout1):
        return {"duration": 1.0, "parts": {
            "stem": {"scale": [k(0, [1, stem0], "quadOut"), k(1.0, [1, stem1])]},
            "leaf_l": {"scale": [k(0, stem0, "quadOut"), k(1.0, stem1)]},
            "leaf_r": {"scale": [k(0, stem0, "quadOut"), k(1.0, stem1)]},
            "head": {"scale": [k(0, head0, "backOut"), k(1.0, head1)]},
            "sprout": {"scale": [k(0, sprout0), k(1.0, sprout1)]},
        }}

    animations = {
        "flower_00": stage(0, 0, 0, 0, 0, 1),
        "flower_01": stage(0, 0.3, 0, 0, 1, 0),
        "flower_02": stage(0.3, 0.6, 0, 0.3, 0, 0),
        "flower_03": stage(0.6, 0.85, 0.3, 0.6, 0, 0),
        "flower_04": stage(0.85, 1, 0.6, 1, 0, 0),
        "flower_04_stand": {"duration": 2.0, "parts": {
            "stem": {"rotation": [k(0, 0, "sineInOut"), k(1.0, 5, "sineInOut"), k(2.0, 0)]},
            "head": {"scale": [k(0, 1, "sineInOut"), k(1.0, 1.06, "sineInOut"), k(2.0, 1)]},
            "sprout": {"scale": [k(0, 0)]},
        }},
    }
    write_json("skeleton/flower/skeleton.json", {"parts": parts, "skins": skins, "animations": animations})


def main(argv=None):
    setup(argv, __doc__)
    flower_pot()
    flower_skeleton()


if __name__ == "__main__":
    main()
