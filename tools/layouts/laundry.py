#!/usr/bin/env python3
"""Writes the laundry's layout into res/ui/. Its pictures come from art/laundry.art."""
from layoutlib import img, node, setup
from room_common import location, panel, twin, write_room

ENTRY = (740, 470)   # where the tools wait before they come in
REST = (585, 470)    # where they rest while in use
CLOTH_FLOOR = [(80, 500), (200, 520), (80, 620), (200, 640), (90, 740), (210, 760)]
BAG_TWINS = [(70, 370), (100, 385), (130, 370), (210, 370), (240, 385), (270, 370)]


def laundry():
    d = "imgs/laundry/"
    washer = img("Img_Washer", d + "washer.png", (430, 520), children=[
        # The drum the bundles drop into: its round glass is the washer's own picture.
        node("Panel", "Panel_Block", (140, 150), size=[110, 110], anchor=[0.5, 0.5], tag=1, touch=False,
             bgColor=[110, 150, 200], bgOpacity=0),
    ])
    game = [
        washer,
        img("Img_Cover_Close", d + "cover_closed.png", (430, 500)),
        img("Img_Cover_Open", d + "cover_open.png", (590, 500), visible=False),
        img("Img_Washer_Drawer", d + "drawer.png", (360, 650), visible=False),
        img("Img_Basket", d + "basket.png", (560, 780)),
    ]
    game += [twin("Img_Cloth_%d" % (i + 1), d + "cloth_%d.png" % (i + 1), p) for i, p in enumerate(BAG_TWINS)]
    items = [
        img("Img_Bag_1", d + "bag_1.png", (100, 300)),
        img("Img_Bag_2", d + "bag_2.png", (240, 300)),
    ]
    items += [img("Img_Cloth_%d" % (i + 1), d + "cloth_%d.png" % (i + 1), p) for i, p in enumerate(CLOTH_FLOOR)]
    items += [
        img("Img_Cloth_Dirty_1", d + "bundle_dirty.png", (100, 400), visible=False),
        img("Img_Cloth_Dirty_2", d + "bundle_dirty.png", (240, 400), visible=False),
        img("Img_Liquid_2", "imgs/items/detergent_blue.png", (380, 250)),
        img("Img_Liquid_1", "imgs/items/detergent_pink.png", (490, 250)),
        img("Img_Cloth_Clean_2", d + "bundle_clean.png", (430, 500), visible=False),
        img("Img_Cloth_Clean_1", d + "bundle_clean.png", (430, 500), visible=False),
        twin("Img_Cloth_Clean_2_1", d + "bundle_clean_small.png", (530, 800)),
        twin("Img_Cloth_Clean_1_1", d + "bundle_clean_small.png", (595, 800)),
    ]
    root = node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", d + "laundry_bg.png", (320, 480)),
        panel("Panel_Game", children=game),
        panel("Panel_Item", children=items),
        panel("Panel_Tools"),
        location(ENTRY, REST),
    ])
    write_room("UI_Module_Laundry.csb", root)


def main(argv=None):
    setup(argv, __doc__)
    laundry()


if __name__ == "__main__":
    main()
