#!/usr/bin/env python3
"""Writes the node files of the animated room items (detergents, watering can, shovel, seed bag) and
of the hints shown over a gesture item into res/ui/. Their pictures come from art/items.art."""
from layoutlib import frame_key as key
from layoutlib import node, setup, sprite, write_layout

I = "imgs/items/"
POURING = [  # node, body, what pours out, where it pours, the hint's dot, more dots
    ("Node_Item_Liquid_1", "detergent_pink.png", "detergent_stream.png", (-60, 40), (-40, 80), []),
    ("Node_Item_Liquid_2", "detergent_blue.png", "detergent_stream.png", (-60, 40), (-40, 80), []),
    ("Node_Item_WateringCan", "watering_can.png", "water_drops.png", (-90, -20), (-75, 30), []),
    ("Node_Item_Shovel", "shovel.png", "seeds.png", (-30, -80), (0, -85), []),
    ("Node_Item_SeedBag", "seed_bag.png", "seeds.png", (-60, 30), (-45, 60), [("Img_Dot_Hole", (-60, 30))]),
]
# The item's states, each a stretch of frames its window plays.
STATES = [("aniStand", 0, 40), ("aniTouch", 41, 50), ("aniDraging", 51, 70), ("aniRelease", 71, 80),
          ("aniTrigger", 81, 100), ("aniHit", 101, 140), ("aniTriggerStand", 141, 160)]


def keys(*pairs):
    return [key(f, v) for f, v in pairs]


def pouring_item(name, body, pour, pour_pos, tips, dots):
    root = node("Node", name, None, children=[
        sprite("Img_Body", I + body, (0, 0)),
        sprite("Img_Pour", I + pour, pour_pos, visible=False),
        node("Node", "Img_Dot_Tips", tips),
    ] + [node("Node", dot, pos) for dot, pos in dots])
    # It bobs while it stands, grows when touched, sways while dragged, tips over to pour, and
    # "OnHit" marks the moment the pour lands.
    tracks = {
        "Img_Body": {
            "position": keys((0, [0, 0]), (20, [0, 5]), (40, [0, 0])),
            "scale": keys((0, [1, 1]), (41, [1, 1]), (50, [1.1, 1.1]), (71, [1.1, 1.1]), (80, [1, 1])),
            "rotation": keys((0, 0), (51, 0), (56, 8), (65, -8), (70, 0), (71, -20), (80, 0), (81, 0),
                             (100, -50), (101, -50), (115, -80), (130, -80), (140, -50), (141, -50),
                             (150, -45), (160, -50)),
        },
        "Img_Pour": {"visible": keys((0, False), (112, True), (129, False))},
    }
    write_layout("ui/%s.csb" % name, root, {
        "fps": 60, "duration": 161,
        "animations": [{"name": n, "start": s, "end": e} for n, s, e in STATES],
        "tracks": tracks, "events": [{"f": 120, "name": "OnHit", "node": "Img_Body"}]})


def tips(name, part, picture, pos, tracks, duration):
    root = node("Node", name, None, children=[sprite(part, I + picture, pos)])
    write_layout("ui/%s.csb" % name, root, {
        "fps": 60, "duration": duration + 1,
        "animations": [{"name": "aniTips", "start": 0, "end": duration}],
        "tracks": {part: tracks}})


def main(argv=None):
    setup(argv, __doc__)
    for item in POURING:
        pouring_item(*item)
    tips("Node_Item_Tips_Stroke", "Img_Arrow", "tips_stroke.png", (-30, 40), {
        "position": keys((0, [-30, 40]), (45, [30, 40]), (60, [30, 40])),
        "opacity": keys((0, 255), (40, 255), (60, 0))}, 60)
    tips("Node_Item_Tips_Tap", "Img_Hand", "tips_hand.png", (0, 40), {
        "position": keys((0, [0, 40]), (20, [0, 25]), (40, [0, 40])),
        "scale": keys((0, [1, 1]), (20, [0.85, 0.85]), (40, [1, 1]))}, 40)


if __name__ == "__main__":
    main()
