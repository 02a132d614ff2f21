#!/usr/bin/env python3
"""Writes the balcony's layout into res/ui/. Its pictures come from art/balcony.art."""
from layoutlib import img, node, setup
from room_common import auto_cleaner, location, panel, trash_can, write_room

OFF = (740, 235)   # where the tools and the can wait, right of the screen
REST = (560, 235)  # where they rest while in use, clear of the menu's video button below
POTS = [(110, 685), (320, 685), (530, 685), (110, 465), (320, 465), (530, 465)]  # centres


def balcony():
    a = "imgs/balcony/"
    game = panel("Panel_Game", children=[
        img("Img_Railing", a + "railing.png", (320, 560)),
        img("Img_Leaf_1", a + "leaf.png", (110, 250), rotation=20),
        img("Img_Leaf_2", a + "leaf.png", (250, 180), rotation=-35),
        img("Img_Leaf_3", a + "leaf.png", (400, 280), rotation=60),
        img("Img_Leaf_4", a + "leaf.png", (230, 340)),
        img("Img_Dirty_1", a + "dirty.png", (120, 320)),
        img("Img_Dirty_2", a + "dirty.png", (300, 230), rotation=40),
        img("Img_Dirty_3", a + "dirty.png", (440, 340), rotation=-30),
        img("Img_Dirty_4", a + "dirty.png", (180, 180), rotation=80),
    ])
    pots, flowers = [], []
    for n, (x, y) in enumerate(POTS, 1):
        # Anchored at the middle, so the guide's hand points at the pot itself.
        pots.append(panel("Panel_Pot_%d" % n, (x, y), (100, 90), anchor=[0.5, 0.5], children=[
            img("Img_Pot", a + "pot_0%d.png" % n, (50, 45))]))
        flowers.append(img("Img_Good_Flower_%d" % n, a + "good_flower.png", (x, y + 95)))
        flowers.append(img("Img_Bad_Flower_%d" % n, a + "bad_flower.png", (x, y + 95),
                           rotation=(-25 if n % 2 else 25)))
    item = panel("Panel_Item", children=pots + flowers + [trash_can(OFF)])
    tools = panel("Panel_Tools", children=[auto_cleaner(OFF), img("Img_Tools_Mop", "imgs/items/tool_mop.png", OFF)])
    write_room("UI_Module_Balcony.csb", node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", a + "balcony_bg.png", (320, 480)), game, item, tools, location(OFF, REST)]), indent=None)


def main(argv=None):
    setup(argv, __doc__)
    balcony()


if __name__ == "__main__":
    main()
