#!/usr/bin/env python3
"""Writes the layouts of the kitchen, its sink, the laundry and the laundry outside into res/ui/,
the alarm clock's skeleton into res/skeleton/clock/ and the running-water and sun particle lists
into res/animation/. The pictures come from art/rooms3.art. Run from the repository root."""
import json
import os
import sys

RES = sys.argv[1] if len(sys.argv) > 1 else "res"
DOT = "imgs/rooms/dot.png"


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
    return node("Panel", name, pos, size=list(size), touch=False, **kw)


def hidden_twin(name, file, pos, **kw):
    """A target picture: hidden until its thing arrives, with a hit counter of 1."""
    return img(name, file, pos, visible=False, tag=1, **kw)


def write_json(rel, doc, indent=1):
    path = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=indent)
        f.write("\n")


def write_layout(name, root):
    write_json(os.path.join("ui", name), {"version": 1, "root": root})


def trash_can(pos):
    return img("Img_Tools_Trash", "imgs/rooms/trash_can.png", pos, tag=1, children=[
        node("ProjectNode", "Node_Trash", (65, 150), file="ui/Node_Trash.csb"),
        img("Img_Dot_1", DOT, (65, 170)),
        img("Img_Dot_2", DOT, (65, 40)),
    ])


# ------------------------------------------------------------------------------------------------
# kitchen

ENTRY = (740, 470)   # where the can and the tools wait before they come in
REST = (585, 470)    # where they rest while in use


def kitchen():
    k = "imgs/kitchen/"
    foods = [("leftover_shengtang_01.png", (250, 510), (95, 665)),
             ("leftover_pisa_01.png", (350, 530), (95, 565)),
             ("leftover_shucai_01.png", (450, 510), (95, 465))]
    game = [
        img("Img_Counter", k + "counter.png", (320, 330)),
        img("Img_Fridge", k + "fridge.png", (95, 560)),
        img("Img_Fridge_Cover", k + "fridge_open.png", (95, 560), visible=False),
    ]
    game += [hidden_twin("Img_Food_%d" % (i + 1), k + f[0], f[2]) for i, f in enumerate(foods)]
    game += [
        img("Img_Knife_Strip", k + "knife_strip.png", (250, 760)),
        hidden_twin("Img_Knife", k + "leftover_daoju_01.png", (250, 760)),
        img("Img_Plate_Stand", k + "plate_stand.png", (250, 650)),
        hidden_twin("Img_Disk_Dirty_2", k + "leftover_panzi_01.png", (250, 660)),
        img("Img_Disk_Dirty", k + "dishes_dirty.png", (330, 420)),
        img("Img_Disk_OK", k + "dish_clean.png", (330, 420), visible=False),
        img("Img_Cupboard", k + "cupboard.png", (480, 720)),
        img("Img_Cupboard_Cover_2", k + "cupboard_open.png", (480, 720), visible=False),
        hidden_twin("Img_Cupboard_Disk_1", k + "dish_clean.png", (480, 720)),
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
        panel("Panel_Location", children=[img("Img_Dot_1", DOT, ENTRY), img("Img_Dot_2", DOT, REST)]),
    ])
    write_layout("UI_Module_Kitchen.csb", root)


def kitchen_sink():
    k = "imgs/kitchen/"
    dishes = [(170, 420), (280, 420), (390, 420)]
    slots = [(560, 700), (560, 590), (560, 480)]
    game = [
        img("Img_Basin", k + "sink_basin.png", (280, 420)),
        img("Img_Spout", k + "tap_spout.png", (280, 640)),
        img("Img_Switch_1", k + "tap_handle.png", (280, 760)),
        img("Img_Switch_2", k + "tap_lever.png", (280, 760)),
        img("Img_Rack", k + "dish_rack.png", (560, 590)),
    ]
    game += [img("Img_Disk_%d" % (i + 1), k + "dish_rack_plate.png", p, visible=False)
             for i, p in enumerate(slots)]
    items = [node("Particle", "Particle_Water", (280, 600), particle="animation/kitchen_tap_water.plist",
                  visible=False)]
    items += [img("Img_Disk_%d" % (i + 1), k + "dish_plate.png", p,
                  children=[img("Img_Disk_Dirty", k + "dish_dirt.png", (55, 55))])
              for i, p in enumerate(dishes)]
    items.append(img("Img_Rag", "imgs/items/tool_sponge.png", (140, 230)))
    root = node("Node", "Root", size=[640, 960], children=[
        # The sink covers the kitchen and keeps its touches.
        img("Img_Bg", k + "sink_bg.png", (320, 480), touch=True, overlaps="*"),
        panel("Panel_Game", children=game),
        panel("Panel_Item", children=items),
        panel("Panel_Tools"),
        panel("Panel_Location", children=[img("Img_Dot_3", DOT, (280, 420))]),
    ])
    write_layout("UI_Module_KitchenSink.csb", root)


# ------------------------------------------------------------------------------------------------
# laundry

CLOTH_FLOOR = [(80, 500), (200, 520), (80, 620), (200, 640), (90, 740), (210, 760)]
BAG_TWINS = [(70, 370), (100, 385), (130, 370), (210, 370), (240, 385), (270, 370)]


def laundry():
    d = "imgs/laundry/"
    washer = img("Img_Washer", d + "washer.png", (430, 520), children=[
        node("Panel", "Panel_Block", (140, 150), size=[110, 110], anchor=[0.5, 0.5], tag=1, touch=False,
             bgColor=[110, 150, 200], bgOpacity=255),
    ])
    game = [
        washer,
        img("Img_Cover_Close", d + "cover_closed.png", (430, 500)),
        img("Img_Cover_Open", d + "cover_open.png", (590, 500), visible=False),
        img("Img_Washer_Drawer", d + "drawer.png", (360, 650), visible=False),
        img("Img_Basket", d + "basket.png", (560, 780)),
    ]
    game += [hidden_twin("Img_Cloth_%d" % (i + 1), d + "cloth_%d.png" % (i + 1), p)
             for i, p in enumerate(BAG_TWINS)]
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
        hidden_twin("Img_Cloth_Clean_2_1", d + "bundle_clean_small.png", (530, 800)),
        hidden_twin("Img_Cloth_Clean_1_1", d + "bundle_clean_small.png", (595, 800)),
    ]
    root = node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", d + "laundry_bg.png", (320, 480)),
        panel("Panel_Game", children=game),
        panel("Panel_Item", children=items),
        panel("Panel_Tools"),
        panel("Panel_Location", children=[img("Img_Dot_1", DOT, ENTRY), img("Img_Dot_2", DOT, REST)]),
    ])
    write_layout("UI_Module_Laundry.csb", root)


BAG_CLOTHES = [(150, 300), (200, 300), (250, 300), (410, 300), (460, 300), (510, 300)]
LINE_PLACES = [(90, 600), (180, 600), (270, 600), (370, 600), (460, 600), (550, 600)]


def laundry_outside():
    o = "imgs/laundryoutside/"
    game = [
        img("Img_Pole_1", o + "pole.png", (30, 450)),
        img("Img_Pole_2", o + "pole.png", (610, 450)),
        img("Img_Line", o + "line.png", (320, 650)),
        img("Img_Sun", o + "sun.png", (220, 830), children=[
            img("Img_Sun_Rays", o + "sun_rays.png", (60, 60), visible=False),
        ]),
    ]
    items = [
        img("Img_Bag_1_Back", o + "bag_back.png", (200, 285)),
        img("Img_Bag_2_Back", o + "bag_back.png", (460, 285)),
    ]
    items += [img("Img_Cloth_%d" % (i + 1), o + "cloth_%d.png" % (i + 1), p) for i, p in enumerate(BAG_CLOTHES)]
    items += [
        img("Img_Bag_1_Cover", o + "bag_cover.png", (200, 240)),
        img("Img_Bag_2_Cover", o + "bag_cover.png", (460, 240)),
    ]
    items += [img("Img_Cloth_Clean_%d" % (i + 1), o + "cloth_%d.png" % (i + 1), p, tag=1, children=[
        img("Img_Drip", o + "drip.png", (35, -12)),
    ]) for i, p in enumerate(LINE_PLACES)]
    root = node("Panel", "Root", size=[640, 960], touch=False, bgColor=[150, 210, 250], bgOpacity=255, children=[
        node("Particle", "Particle_Sun", (220, 830), particle="animation/laundry_sun.plist"),
        # The ground under everything, the menu's corner buttons too.
        img("Img_Bg", o + "outside_bg.png", (320, 210), overlaps="*"),
        panel("Panel_Game", children=game),
        panel("Panel_Item", children=items),
        panel("Panel_Tools"),
        panel("Panel_Hero"),
        panel("Panel_Location"),
    ])
    write_layout("UI_Module_LaundryOutside.csb", root)


# ------------------------------------------------------------------------------------------------
# the alarm clock of the drying step and the particles

def clock():
    write_json("skeleton/clock/ani.atlas", {"image": "ani.png", "regions": {"clock": [0, 0, 160, 180]}}, None)
    shake = []
    t = 0.0
    for i in range(8):  # it ticks for 2 s, then rings
        shake.append({"t": round(t, 3), "v": -4 if i % 2 else 4})
        t += 0.25
    ring = [{"t": 2.0, "v": 0}]
    for i in range(10):
        ring.append({"t": round(2.05 + i * 0.1, 3), "v": -15 if i % 2 else 15})
    ring.append({"t": 3.0, "v": 0})
    doc = {
        "parts": [{"name": "clock", "picture": "clock", "pivot": [0.5, 0.5]}],
        "animations": {
            "ani_naozhong": {
                "duration": 3.0,
                "parts": {"clock": {"rotation": shake + ring,
                                    "scale": [{"t": 2.0, "v": 1}, {"t": 2.1, "v": 1.1}, {"t": 3.0, "v": 1}]}},
                "events": [{"t": 2.0, "name": "sound"}],
            }
        },
    }
    write_json("skeleton/clock/ani.json", doc)


def particles():
    water = {
        "duration": -1, "maxParticles": 60, "emissionRate": 40,
        "life": 0.5, "lifeVar": 0.1, "angle": 270, "angleVar": 4,
        "speed": 260, "speedVar": 30, "sourceVar": [10, 2],
        "startSize": 12, "startSizeVar": 3, "endSize": 8,
        "startColor": [160, 210, 255, 230], "endColor": [160, 210, 255, 60],
        "texture": "imgs/kitchen/water_drop.png", "positionType": "relative",
    }
    sun = {
        "duration": -1, "maxParticles": 24, "emissionRate": 8,
        "life": 2.0, "lifeVar": 0.4, "angle": 0, "angleVar": 180,
        "speed": 40, "speedVar": 10, "sourceVar": [20, 20],
        "startSize": 18, "startSizeVar": 4, "endSize": 4,
        "startColor": [255, 240, 140, 230], "endColor": [255, 200, 80, 0],
        "texture": "imgs/laundryoutside/sun_spark.png", "positionType": "relative",
    }
    write_json("animation/kitchen_tap_water.plist", water)
    write_json("animation/laundry_sun.plist", sun)


if __name__ == "__main__":
    kitchen()
    kitchen_sink()
    laundry()
    laundry_outside()
    clock()
    particles()
