#!/usr/bin/env python3
"""Writes the layout of the laundry's drying line outside into res/ui/, the alarm clock's skeleton of
the drying step into res/skeleton/clock/ and the sun's particle list into res/animation/. The
pictures come from art/laundry_outside.art."""
from layoutlib import img, node, setup, write_json
from room_common import panel, write_room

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
    write_room("UI_Module_LaundryOutside.csb", root)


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


def sun():
    write_json("animation/laundry_sun.plist", {
        "duration": -1, "maxParticles": 24, "emissionRate": 8,
        "life": 2.0, "lifeVar": 0.4, "angle": 0, "angleVar": 180,
        "speed": 40, "speedVar": 10, "sourceVar": [20, 20],
        "startSize": 18, "startSizeVar": 4, "endSize": 4,
        "startColor": [255, 240, 140, 230], "endColor": [255, 200, 80, 0],
        "texture": "imgs/laundryoutside/sun_spark.png", "positionType": "relative",
    })


def main(argv=None):
    setup(argv, __doc__)
    laundry_outside()
    clock()
    sun()


if __name__ == "__main__":
    main()
