#!/usr/bin/env python3
"""Writes the layout of the toilet's bathtub into res/ui/. Its pictures come from art/bathtub.art."""
from layoutlib import img, setup
from room_common import write_room
from toilet import rag, room, water_panel


def bathtub():
    b = "imgs/toilet/bathtub/"
    game = [
        img("Img_Shower", b + "shower.png", (540, 790)),
        img("Img_Huasa_Switch_Open", b + "switch_on.png", (560, 650)),
        img("Img_Huasa_Switch_Close", b + "switch_off.png", (560, 650), visible=False, tag=1),
        img("Img_Shelf", b + "shelf.png", (190, 610)),
        img("Img_Toy_1", b + "piqiu.png", (130, 655), visible=False, tag=1),
        img("Img_Toy_2", b + "yazi.png", (250, 650), visible=False, tag=1),
        # The dust has the tub's size and sits at its middle, so it fills its layer.
        img("Img_Bathtub", b + "bathtub.png", (320, 420), children=[
            img("Img_Bathtub_Dirty", b + "yugang_huichen.png", (280, 150))]),
    ]
    game += [img("Img_Dirty_%d" % (i + 1), b + "dirt_mark.png", p) for i, p in
             enumerate([(110, 520), (230, 520), (350, 520), (470, 520), (110, 320), (230, 320), (350, 320), (470, 320)])]
    game += [
        img("Img_Water", b + "water.png", (320, 440)),
        water_panel(b + "water_spot.png", [(140, 470), (260, 470), (380, 470), (500, 470), (200, 370), (440, 370)]),
    ]
    items = [img("Img_Toy_1", b + "piqiu.png", (150, 200)), img("Img_Toy_2", b + "yazi.png", (420, 200), rotation=20)]
    tools = [img("Img_Tools_Watering", "imgs/items/tool_watering.png", (740, 300)), rag((740, 300)),
             img("Img_Tools_Brush", "imgs/items/tool_brush.png", (740, 300))]
    write_room("UI_Module_ToiletBathtub.csb", room(b + "bathtub_bg.png", game, items, tools, (740, 300), (560, 240),
                                                        covers=True))


def main(argv=None):
    setup(argv, __doc__)
    bathtub()


if __name__ == "__main__":
    main()
