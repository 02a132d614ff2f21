#!/usr/bin/env python3
"""Writes the layout of the toilet's toilet bowl into res/ui/. Its pictures come from
art/toilet_bowl.art."""
from layoutlib import img, setup
from room_common import trash_can, write_room
from toilet import rag, room, water_panel


def toilet_bowl():
    t = "imgs/toilet/toilet/"
    game = [
        img("Img_Toilet", t + "toilet.png", (320, 500)),
        img("Img_Dirty_1", t + "matong_chuicen_3.png", (320, 500)),
        water_panel(t + "water_spot.png", [(250, 600), (390, 600), (230, 500), (410, 500), (270, 400), (370, 400)]),
    ]
    game += [img("Img_Toilet_Dirty_%d" % (i + 1), t + "dirt_spot.png", p) for i, p in
             enumerate([(320, 640), (250, 560), (390, 560), (320, 480), (240, 420), (400, 420), (320, 360)])]
    items = [img("Img_Wastepaper_%d" % (i + 1), "imgs/parlour/junk_zhituan_01.png", p)
             for i, p in enumerate([(110, 250), (230, 200), (380, 210)])]
    items.append(trash_can((740, 260)))
    tools = [img("Img_Tools_Watering", "imgs/items/tool_watering.png", (740, 300)), rag((740, 300)),
             img("Img_Tools_Brush", "imgs/items/tool_brush.png", (740, 300))]
    write_room("UI_Module_ToiletToilet.csb", room(t + "toilet_bg.png", game, items, tools, (740, 260), (550, 250),
                                                       covers=True))


def main(argv=None):
    setup(argv, __doc__)
    toilet_bowl()


if __name__ == "__main__":
    main()
