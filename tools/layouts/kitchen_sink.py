#!/usr/bin/env python3
"""Writes the layout of the kitchen's sink into res/ui/ and its running water's particle list into
res/animation/. Its pictures come from art/kitchen.art."""
from layoutlib import img, node, setup, write_json
from room_common import DOT, panel, write_room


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
    write_room("UI_Module_KitchenSink.csb", root)


def water():
    write_json("animation/kitchen_tap_water.plist", {
        "duration": -1, "maxParticles": 60, "emissionRate": 40,
        "life": 0.5, "lifeVar": 0.1, "angle": 270, "angleVar": 4,
        "speed": 260, "speedVar": 30, "sourceVar": [10, 2],
        "startSize": 12, "startSizeVar": 3, "endSize": 8,
        "startColor": [160, 210, 255, 230], "endColor": [160, 210, 255, 60],
        "texture": "imgs/kitchen/water_drop.png", "positionType": "relative",
    })


def main(argv=None):
    setup(argv, __doc__)
    kitchen_sink()
    water()


if __name__ == "__main__":
    main()
