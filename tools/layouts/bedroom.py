#!/usr/bin/env python3
"""Writes the bedroom's layout into res/ui/. Its pictures come from art/bedroom.art."""
from layoutlib import img, node, setup
from room_common import auto_cleaner, location, panel, trash_can, twin, write_room

OFF = (740, 235)   # where the tools and the can wait, right of the screen
REST = (560, 235)  # where they rest while in use, clear of the menu's video button below


def bedroom():
    b = "imgs/bedroom/"
    shelf_books = [(430, 735), (480, 735), (530, 735)]
    game = panel("Panel_Game", children=[
        img("Img_Bookshelf", b + "bookshelf.png", (480, 720)),
        twin("Img_Book_1", b + "book_upright.png", shelf_books[0]),
        twin("Img_Book_2", b + "wupin_shuji01_01.png", shelf_books[1]),
        twin("Img_Book_3", b + "wupin_shuji02_01.png", shelf_books[2]),
        img("Img_Wardrobe", b + "wardrobe.png", (150, 600)),
        twin("Img_Clean_Cloth_1", b + "yifu_clean1_01.png", (105, 620)),
        twin("Img_Clean_Cloth_2", b + "yifu_clean2_01.png", (195, 620)),
        img("Img_Wardrobe_Open", b + "wardrobe_open.png", (150, 600), visible=False),
        img("Img_Wardrobe_Close", b + "wardrobe_close.png", (150, 600)),
        img("Img_Bed", b + "bed.png", (430, 420)),
        img("Img_Dirty_Hand_1", b + "dirty_hand.png", (340, 590)),
        img("Img_Dirty_Hand_2", b + "dirty_hand.png", (560, 590), rotation=30),
        img("Img_Dirty_Hand_3", b + "dirty_hand.png", (450, 790), rotation=-20),
        img("Img_Dirty_Foot_1", b + "dirty_foot.png", (120, 250), rotation=-15),
        img("Img_Dirty_Foot_2", b + "dirty_foot.png", (300, 230), rotation=20),
        panel("Panel_Chips", children=[
            img("Img_Chip_1", b + "crumb.png", (90, 330)),
            img("Img_Chip_2", b + "crumb.png", (200, 170)),
            img("Img_Chip_3", b + "crumb.png", (420, 280), rotation=30),
            img("Img_Chip_4", b + "crumb.png", (620, 330)),
        ]),
    ])

    # The bag panel jumps to y 0: its bags stand above the menu's mini-game and video buttons.
    bags_y = 235

    def bag(name, picture, cover, x, clothes):
        """A bag with a place for each of its two clothes, shown as that cloth once it is in."""
        return img(name, b + picture, (x, bags_y), children=[
            twin("Img_Cloth_1", b + "cloth_in_bag_%d.png" % clothes[0], (60, 120)),
            twin("Img_Cloth_2", b + "cloth_in_bag_%d.png" % clothes[1], (140, 120)),
            img("Img_Cloth_Bag_Cover", b + cover, (100, 45)),
        ])

    item = panel("Panel_Item", children=[
        img("Img_Book_1", b + "book_fallen.png", (300, 180), rotation=10),
        img("Img_Book_2", b + "wupin_shuji01_01.png", (110, 190), rotation=-70),
        img("Img_Book_3", b + "wupin_shuji02_01.png", (210, 260), rotation=60),
        img("Img_Clean_Cloth_1", b + "yifu_clean1_01.png", (360, 470), rotation=-10),
        img("Img_Clean_Cloth_2", b + "yifu_clean2_01.png", (510, 470), rotation=12),
        img("Img_Dirty_Cloth_1", b + "yifu_zang1_01.png", (90, 390), rotation=-20),
        img("Img_Dirty_Cloth_2", b + "yifu_zang2_01.png", (330, 660), rotation=15),
        img("Img_Dirty_Cloth_3", b + "yifu_zang3_01.png", (560, 680), rotation=-10),
        img("Img_Dirty_Cloth_4", b + "yifu_zang4_01.png", (440, 575), rotation=25),
        img("Img_Trash_1", b + "junk_zhituan_01.png", (470, 250)),
        img("Img_Trash_2", "imgs/kitchen/junk_xiangjiaopi_01.png", (210, 390), rotation=-25),
        panel("Panel_Cloth_Bg", (20, -385), (600, 220), children=[
            img("Img_Cloth_Bg", b + "cloth_bg.png", (300, bags_y)),
            bag("Img_Cloth_Bag_White", "bag_white.png", "bag_white_cover.png", 160, (1, 2)),
            bag("Img_Cloth_Bag_Color", "bag_color.png", "bag_color_cover.png", 440, (3, 4)),
        ]),
        trash_can(OFF),
    ])
    tools = panel("Panel_Tools", children=[
        img("Img_Tools_Rag", "imgs/items/tool_rag.png", OFF),
        img("Img_Tools_Mop", "imgs/items/tool_mop.png", OFF),
        auto_cleaner(OFF),
    ])
    write_room("UI_Module_BedRoom.csb", node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", b + "bedroom_bg.png", (320, 480)), game, item, tools, location(OFF, REST)]), indent=None)


def main(argv=None):
    setup(argv, __doc__)
    bedroom()


if __name__ == "__main__":
    main()
