#!/usr/bin/env python3
"""Writes the layout of the toilet's wash-basin into res/ui/. Its pictures come from
art/wash_basin.art."""
from layoutlib import img, setup
from room_common import write_room
from toilet import rag, room


def wash_basin():
    s = "imgs/toilet/sink/"
    places = [("Img_Sink_Cup", "cup.png", (130, 690)), ("Img_Sink_ToothBrush", "wujian_yashuan_03.png", (230, 710)),
              ("Img_FaceCleaner", "wujian_ximiannai_01.png", (420, 705)), ("Img_Soap", "wujian_xiangzao_01.png", (520, 675))]
    game = [
        img("Img_Mirror", s + "mirror.png", (320, 752), scale=0.8),  # under the menu's calendar
        img("Img_Shelf", s + "shelf.png", (320, 635)),
    ]
    game += [img(n, s + f, p, visible=False, tag=1) for n, f, p in places]
    game += [
        img("Img_Basin", s + "basin.png", (320, 420)),
        img("Img_Dirty_1", s + "dirt_spot.png", (190, 430)),
        img("Img_Dirty_2", s + "dirt_spot.png", (450, 430)),
        img("Img_Dirty_3", s + "dirt_spot.png", (250, 350), rotation=30),
        img("Img_Dirty_4", s + "dirt_spot.png", (390, 350), rotation=-20),
        img("Img_Water", s + "water.png", (320, 440)),
        img("Img_Sink_Tap_Open", s + "tap_open.png", (320, 560)),
        img("Img_Sink_Tap_Close", s + "tap_close.png", (320, 560), visible=False, tag=1),
    ]
    items = [
        img("Img_Sink_Cup", s + "cup.png", (560, 360), rotation=80),
        img("Img_Sink_ToothBrush", s + "wujian_yashuan_03.png", (110, 250), rotation=70),
        img("Img_FaceCleaner", s + "wujian_ximiannai_01.png", (300, 220), rotation=-30),
        img("Img_Soap", s + "wujian_xiangzao_01.png", (480, 230)),
    ]
    tools = [rag((740, 300)), img("Img_Tools_Brush", "imgs/items/tool_brush.png", (740, 300))]
    write_room("UI_Module_ToiletSink.csb", room(s + "sink_bg.png", game, items, tools, (740, 300), (560, 240),
                                                     covers=True))


def main(argv=None):
    setup(argv, __doc__)
    wash_basin()


if __name__ == "__main__":
    main()
