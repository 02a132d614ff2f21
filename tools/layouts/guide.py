#!/usr/bin/env python3
"""Writes the guide's layout and its hand's node files into res/ui/. Their pictures come from
art/windows.art."""
from layoutlib import img, node, setup, write_layout
from layoutlib import frame_key as key


def guide():
    write_layout("ui/UI_Guide.csb", node("Node", "Root", size=[640, 960]))
    for name, pic, tracks in (
        ("Node_Guide_Track.csb", "imgs/guide/hand.png",
         {"Img_Hand": {"scale": [key(0, [1, 1], "sineInOut"), key(20, [0.9, 0.9], "sineInOut"), key(40, [1, 1])]}}),
        ("Node_Guide_Click.csb", "imgs/guide/hand.png",
         {"Img_Hand": {"position": [key(0, [20, -30], "quadIn"), key(15, [10, -20], "quadOut"), key(40, [20, -30])],
                       "scale": [key(0, [1, 1]), key(15, [0.85, 0.85]), key(25, [1, 1]), key(40, [1, 1])]},
          "Img_Ring": {"scale": [key(0, [0.3, 0.3]), key(15, [0.3, 0.3], "quadOut"), key(40, [1.2, 1.2])],
                       "opacity": [key(0, 0), key(15, 255, "quadOut"), key(40, 0)]}}),
        ("Node_Guide_Indicator.csb", "imgs/guide/indicator.png",
         {"Img_Hand": {"position": [key(0, [0, 60], "sineInOut"), key(30, [0, 90], "sineInOut"), key(60, [0, 60])]}}),
    ):
        # The hints lie over what they point at.
        children = [img("Img_Hand", pic, (20, -30) if "Click" in name else ((0, 60) if "Indicator" in name else (20, -30)),
                        overlaps="*")]
        if "Click" in name:
            children.insert(0, img("Img_Ring", "imgs/guide/ring.png", (0, 0), opacity=0, overlaps="*"))
        last = 60 if "Indicator" in name else 40
        write_layout("ui/" + name, node("Node", "Root", children=children),
              {"fps": 60, "duration": last, "animations": [{"name": "aniGuide", "start": 0, "end": last}],
               "tracks": tracks})


def main(argv=None):
    setup(argv, __doc__)
    guide()


if __name__ == "__main__":
    main()
