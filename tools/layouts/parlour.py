#!/usr/bin/env python3
"""Writes the parlour's layout into res/ui/. Its pictures come from art/parlour.art."""
from layoutlib import setup, write_json
from room_common import DOT, layer, picture as img

P = "imgs/parlour/"
ENTRY = (740, 150)   # where the can and the tools wait before they come in
REST = (440, 75)     # where they rest while in use


def remote(name, file):
    """A remote control brought up big, with the one button it is pressed at."""
    return img(name, P + file, (320, 480), scale=0, children=[img("Img_Button", P + "remote_button.png", (110, 250))])


def parlour():
    # The things put back: hidden twins where each belongs, their tag of 1 makes them live targets.
    places = [("Img_PhotoFrame", "photo_frame.png", (560, 785)), ("Img_Vase", "vase.png", (450, 590)),
              ("Img_Vase_Flower", "huaduo_dao.png", (450, 680)), ("Img_Shoes", "wujian_tuoxie_01.png", (575, 290)),
              ("Img_Origin", "wujian_juzi_01.png", (290, 330)), ("Img_Apple", "wujian_pingguo_01.png", (355, 330))]
    game = [
        img("Img_Sofa", P + "sofa.png", (320, 470)),
        img("Img_Table", P + "table.png", (320, 300)),
        img("Img_Shelf", P + "shelf.png", (575, 330)),
        img("Img_Tv", P + "tv_body.png", (200, 720)),
        img("Img_Tv_Logo", P + "tv_logo.png", (200, 720)),
        img("Img_Tv_Open", P + "tv_open.png", (200, 720), children=[
            img("Img_Tv_Open_0", P + "tv_glow.png", (100, 70))]),
        # Between the menu's back button and its calendar.
        img("Img_AirCondition", P + "aircon.png", (218, 890), scale=0.8),
        img("Img_AirCondition_Open", P + "aircon_open.png", (218, 890), scale=0.8),
        {"type": "Particle", "name": "Particle_AirCondition", "particle": "animation/parlour_aircon_wind.plist",
         "pos": [250, 835]},
        img("Img_Dirty_Dirty_1", P + "dirty_spot.png", (400, 720)),
        img("Img_Dirty_Dirty_2", P + "dirty_spot.png", (230, 590), rotation=40),
        img("Img_Dirty_Dirty_3", P + "dirty_spot.png", (330, 470), rotation=-20),
        img("Img_Dirty_Dirty_4", P + "dirty_spot.png", (130, 380), rotation=70),
        img("Img_Dirty_Water_1", P + "dirty_water.png", (330, 150)),
        img("Img_Dirty_Footprints_1", P + "dirty_footprint.png", (150, 230), rotation=-15),
        img("Img_Dirty_Footprints_2", P + "dirty_footprint.png", (470, 220), rotation=20),
        layer("Panel_Chips", [
            img("Img_Chip_1", P + "chip.png", (110, 330)),
            img("Img_Chip_2", P + "chip.png", (250, 110)),
            img("Img_Chip_3", P + "chip.png", (420, 250), rotation=30),
            img("Img_Chip_4", P + "chip.png", (380, 380)),
            img("Img_Chip_5", P + "chip.png", (200, 55), rotation=-40),
        ]),
    ]
    game += [img(name, P + file, pos, visible=False, tag=1) for name, file, pos in places]
    items = [
        img("Img_AirCondition_Controller", P + "remote_ac_small.png", (470, 480), rotation=-10),
        img("Img_Tv_Controller", P + "remote_tv_small.png", (185, 480), rotation=15),
        img("Img_PhotoFrame", P + "photo_frame.png", (560, 785), rotation=18),
        img("Img_Vase", P + "vase.png", (450, 590), rotation=-28),
        img("Img_Shoes", P + "wujian_tuoxie_01.png", (150, 175), rotation=-20),
        img("Img_Vase_Flower", P + "huaduo_dao.png", (430, 120), rotation=80),
        img("Img_Origin", P + "wujian_juzi_01.png", (240, 200)),
        img("Img_Apple", P + "wujian_pingguo_01.png", (330, 70)),
        img("Img_Dirty_1", P + "junk_zhituan_01.png", (545, 190)),
        img("Img_Dirty_2", P + "junk_xiangjiaopi_01.png", (90, 300), rotation=25),
        img("Img_Tools_Trash", "imgs/rooms/trash_can.png", ENTRY, tag=1, children=[
            {"type": "ProjectNode", "name": "Node_Trash", "file": "ui/Node_Trash.csb", "pos": [65, 150]},
            img("Img_Dot_1", DOT, (65, 170)),
            img("Img_Dot_2", DOT, (65, 40))]),
    ]
    tools = [
        img("Img_Tools_Rag", "imgs/items/tool_rag.png", ENTRY),
        img("Img_Tools_Mop", "imgs/items/tool_mop.png", ENTRY),
        img("Img_Tools_AutoCleaner", "imgs/items/tool_autocleaner.png", ENTRY, children=[
            {"type": "Node", "name": "Img_Dot_1", "pos": [60, 60]}]),
        remote("Img_Tools_Air_Controller", "remote_ac_big.png"),
        remote("Img_Tools_TvController", "remote_tv_big.png"),
    ]
    write_json("ui/UI_Module_Parlour.csb", {"version": 1, "root": {
        "type": "Node", "name": "Root", "size": [640, 960], "children": [
            img("Img_Bg", P + "parlour_bg.png", (320, 480)),
            layer("Panel_Game", game), layer("Panel_Item", items), layer("Panel_Tools", tools),
            layer("Panel_Location", [img("Img_Dot_1", DOT, ENTRY), img("Img_Dot_2", DOT, REST)])]}},
        newline=False)


def main(argv=None):
    setup(argv, __doc__)
    parlour()


if __name__ == "__main__":
    main()
