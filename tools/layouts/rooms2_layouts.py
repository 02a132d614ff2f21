#!/usr/bin/env python3
"""Writes the layouts of the bedroom, the balcony and the balcony's flower pot window into res/ui/,
and the growing flower's skeleton into res/skeleton/flower/ (its atlas cut from the sprite sheet
that artgen writes from art/rooms2.art, so run scripts/make_assets.sh first). Run from the
repository root."""
import json
import os
import sys

RES = sys.argv[1] if len(sys.argv) > 1 else "res"
DOT = "imgs/rooms/dot.png"
OFF = [740, 235]   # where tools and the can wait, right of the screen
REST = [560, 235]  # where they rest while in use, clear of the menu's video button below


def node(kind, name, pos=(0, 0), **kw):
    n = {"type": kind, "name": name, "pos": list(pos)}
    children = kw.pop("children", None)
    n.update(kw)
    if children:
        n["children"] = children
    return n


def img(name, file, pos, **kw):
    return node("ImageView", name, pos, file=file, **kw)


def panel(name, pos=(0, 0), size=(640, 960), **kw):
    return node("Panel", name, pos, size=list(size), touch=kw.pop("touch", False), **kw)


def twin(name, file, pos, **kw):
    """A hidden picture where a thing belongs; its tag makes it a live target."""
    return img(name, file, pos, visible=False, tag=1, **kw)


def write_json(rel, doc, indent=None):
    path = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=indent)
        f.write("\n")


def write_layout(name, root):
    write_json(os.path.join("ui", name), {"version": 1, "root": root})


def trash_can():
    return img("Img_Tools_Trash", "imgs/rooms/trash_can.png", OFF, tag=1, children=[
        node("ProjectNode", "Node_Trash", (65, 150), file="ui/Node_Trash.csb"),
        img("Img_Dot_1", DOT, (65, 170)),
        img("Img_Dot_2", DOT, (65, 40)),
    ])


def location():
    return panel("Panel_Location", children=[img("Img_Dot_1", DOT, OFF), img("Img_Dot_2", DOT, REST)])


def auto_cleaner():
    return img("Img_Tools_AutoCleaner", "imgs/items/tool_autocleaner.png", OFF,
               children=[node("Node", "Img_Dot_1", (60, 60))])


# ------------------------------------------------------------------------------------------------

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

    def bag(name, picture, cover, x):
        return img(name, b + picture, (x, bags_y), children=[
            twin("Img_Cloth_1", b + "cloth_in_bag.png", (60, 120)),
            twin("Img_Cloth_2", b + "cloth_in_bag.png", (140, 120)),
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
            bag("Img_Cloth_Bag_White", "bag_white.png", "bag_white_cover.png", 160),
            bag("Img_Cloth_Bag_Color", "bag_color.png", "bag_color_cover.png", 440),
        ]),
        trash_can(),
    ])
    tools = panel("Panel_Tools", children=[
        img("Img_Tools_Rag", "imgs/items/tool_rag.png", OFF),
        img("Img_Tools_Mop", "imgs/items/tool_mop.png", OFF),
        auto_cleaner(),
    ])
    write_layout("UI_Module_BedRoom.csb", node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", b + "bedroom_bg.png", (320, 480)), game, item, tools, location()]))


# ------------------------------------------------------------------------------------------------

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
    item = panel("Panel_Item", children=pots + flowers + [trash_can()])
    tools = panel("Panel_Tools", children=[auto_cleaner(), img("Img_Tools_Mop", "imgs/items/tool_mop.png", OFF)])
    write_layout("UI_Module_Balcony.csb", node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", a + "balcony_bg.png", (320, 480)), game, item, tools, location()]))


def balcony_flower():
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
        img("Img_Bg", f + "flower_bg.png", (320, 480)), game, item, tools, location()])
    write_layout("UI_Module_Balcony_Flower.csb", root)


# ------------------------------------------------------------------------------------------------

def k(t, v, ease=None):
    d = {"t": t, "v": v}
    if ease:
        d["ease"] = ease
    return d


def flower_skeleton():
    with open(os.path.join(RES, "skeleton/flower/skeleton.plist")) as fh:
        sheet = json.load(fh)
    regions = {os.path.splitext(os.path.basename(n))[0]: [r["x"], r["y"], r["w"], r["h"]]
               for n, r in sheet["frames"].items()}
    write_json("skeleton/flower/skeleton.atlas", {"image": sheet["texture"], "regions": regions})
    parts = [
        {"name": "root", "pivot": [0.5, 0]},
        {"name": "stem", "parent": "root", "picture": "stem", "pivot": [0.5, 0]},
        {"name": "leaf_l", "parent": "stem", "pos": [-24, 50], "picture": "leaf", "rotation": 20},
        {"name": "leaf_r", "parent": "stem", "pos": [24, 70], "picture": "leaf", "rotation": -20},
        {"name": "sprout", "parent": "root", "pos": [0, 10], "picture": "sprout"},
        {"name": "head", "parent": "stem", "pos": [0, 125], "picture": "head"},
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
    write_json("skeleton/flower/skeleton.json", {"parts": parts, "skins": skins, "animations": animations},
               indent=1)


if __name__ == "__main__":
    bedroom()
    balcony()
    balcony_flower()
    flower_skeleton()
