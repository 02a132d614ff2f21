#!/usr/bin/env python3
"""Writes the kitchen's layout into res/ui/. Its pictures come from art/kitchen.art."""
from layoutlib import img, node, setup
from room_common import location, panel, trash_can, twin, write_room

ENTRY = (740, 470)   # where the can and the tools wait before they come in
REST = (585, 470)    # where they rest while in use


def kitchen():
    k = "imgs/kitchen/"
    foods = [("leftover_shengtang_01.png", (250, 510), (95, 665)),
             ("leftover_pisa_01.png", (350, 530), (95, 565)),
             ("leftover_shucai_01.png", (450, 510), (95, 465))]
    # The leftovers' places lie in the open fridge, so the shut door hides what was put away.
    fridge_at, fridge_size = (95, 560), (170, 360)
    inside = [twin("Img_Food_%d" % (i + 1), k + f[0], (f[2][0] - fridge_at[0] + fridge_size[0] // 2,
                                                      f[2][1] - fridge_at[1] + fridge_size[1] // 2))
              for i, f in enumerate(foods)]
    game = [
        img("Img_Counter", k + "counter.png", (320, 330)),
        img("Img_Fridge", k + "fridge.png", fridge_at),
        img("Img_Fridge_Cover", k + "fridge_open.png", fridge_at, visible=False, children=inside),
    ]
    game += [
        img("Img_Knife_Strip", k + "knife_strip.png", (250, 760)),
        twin("Img_Knife", k + "leftover_daoju_01.png", (250, 760)),
        img("Img_Plate_Stand", k + "plate_stand.png", (250, 650)),
        twin("Img_Disk_Dirty_2", k + "leftover_panzi_01.png", (250, 660)),
        img("Img_Disk_Dirty", k + "dishes_dirty.png", (330, 420)),
        img("Img_Disk_OK", k + "dish_clean.png", (330, 420), visible=False),
        img("Img_Cupboard", k + "cupboard.png", (480, 720)),
        img("Img_Cupboard_Cover_2", k + "cupboard_open.png", (480, 720), visible=False),
        twin("Img_Cupboard_Disk_1", k + "dish_clean.png", (480, 720)),
        # the shut door is drawn last so it hides the dish put away behind it
        img("Img_Cupboard_Cover_1", k + "cupboard_closed.png", (480, 720)),
        img("Img_FoodResidue_1", k + "food_residue.png", (200, 345)),
        img("Img_FoodResidue_2", k + "food_residue.png", (460, 345)),
    ]
    floor = [(90, 260), (250, 260), (410, 260)]
    oil = [(170, 180), (330, 180), (490, 180)]
    game += [img("Img_Dirty_%d" % (i + 1), k + "floor_dirt.png", p) for i, p in enumerate(floor)]
    game += [img("Img_OilDirty_%d" % (i + 1), k + "oil_dirt.png", p) for i, p in enumerate(oil)]

    items = [img("Img_Food_%d" % (i + 1), k + f[0], f[1]) for i, f in enumerate(foods)]
    items += [
        img("Img_Knife", k + "leftover_daoju_01.png", (250, 580)),
        img("Img_Disk", k + "leftover_panzi_01.png", (560, 570)),
        img("Img_Trash_1", k + "junk_juzipi_01.png", (250, 215)),
        img("Img_Trash_2", k + "junk_xiangjiaopi_01.png", (420, 205)),
        trash_can(ENTRY),
    ]
    root = node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", k + "kitchen_bg.png", (320, 480)),
        panel("Panel_Game", children=game),
        panel("Panel_Item", children=items),
        panel("Panel_Tools", children=[
            img("Img_Tools_Rag", "imgs/items/tool_rag.png", ENTRY),
            img("Img_Tools_Mop", "imgs/items/tool_mop.png", ENTRY),
        ]),
        location(ENTRY, REST),
    ])
    write_room("UI_Module_Kitchen.csb", root)


def main(argv=None):
    setup(argv, __doc__)
    kitchen()


if __name__ == "__main__":
    main()
