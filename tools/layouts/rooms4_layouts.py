#!/usr/bin/env python3
"""Writes the layouts of the toilet and its three sub-rooms (wash-basin, toilet bowl, bathtub) into
res/ui/. Their pictures come from art/rooms4.art. Run from the repository root."""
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


def panel(name, children=None):
    return node("Panel", name, (0, 0), size=[640, 960], touch=False, children=children or [])


def write_layout(name, root):
    path = os.path.join(RES, "ui", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"version": 1, "root": root}, f, indent=1)
        f.write("\n")


def room(bg, game, items, tools, dot1, dot2, covers=False):
    # A sub-room's background covers the toilet under it.
    return node("Node", "Root", size=[640, 960], children=[
        img("Img_Bg", bg, (320, 480), **({"overlaps": "*"} if covers else {})),
        panel("Panel_Game", game),
        panel("Panel_Item", items),
        panel("Panel_Tools", tools),
        panel("Panel_Hero"),
        panel("Panel_Location", [img("Img_Dot_1", DOT, dot1), img("Img_Dot_2", DOT, dot2)]),
    ])


def rag(pos):
    # The rag's dot (where it erases dust) at the middle of its 110x80 picture.
    return img("Img_Tools_Rag", "imgs/items/tool_rag.png", pos, children=[img("Img_Prop_Dot", DOT, (55, 40))])


def water_panel(file, points):
    return panel("Panel_Water", [img("Img_Dirty_Water_%d" % (i + 1), file, p) for i, p in enumerate(points)])


# ------------------------------------------------------------------------------------------------
# the bathroom with its three hot spots

def toilet():
    game = [
        img("Img_Light", "imgs/toilet/light.png", (320, 765)),  # under the menu's calendar
        img("Img_Sink", "imgs/toilet/hub_sink.png", (130, 560), children=[
            img("Img_Dirty", "imgs/toilet/hub_dirty_sink.png", (100, 150))]),
        img("Img_Toilet", "imgs/toilet/hub_toilet.png", (500, 560), children=[
            img("Img_Dirty", "imgs/toilet/hub_dirty_toilet.png", (90, 120))]),
        img("Img_Bathtub", "imgs/toilet/hub_bathtub.png", (320, 290), children=[
            img("Img_Dirty", "imgs/toilet/hub_dirty_bathtub.png", (260, 115), children=[
                node("Particle", "Particle_1", (200, 110), particle="animation/toilet_bathtub_flies.plist")])]),
    ]
    write_layout("UI_Module_Toilet.csb", room("imgs/toilet/toilet_bg.png", game, [], [], (740, 300), (560, 240)))


# ------------------------------------------------------------------------------------------------
# wash-basin

def sink():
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
    write_layout("UI_Module_ToiletSink.csb", room(s + "sink_bg.png", game, items, tools, (740, 300), (560, 240), covers=True))


# ------------------------------------------------------------------------------------------------
# toilet bowl

def toilet_bowl():
    t = "imgs/toilet/toilet/"
    game = [
        img("Img_Toilet", t + "toilet.png", (320, 500)),
        img("Img_Dirty_1", t + "matong_chuicen_3.png", (320, 500)),
        water_panel(t + "water_spot.png", [(250, 600), (390, 600), (230, 500), (410, 500), (270, 400), (370, 400)]),
    ]
    game += [img("Img_Toilet_Dirty_%d" % (i + 1), t + "dirt_spot.png", p) for i, p in
             enumerate([(320, 640), (250, 560), (390, 560), (320, 480), (240, 420), (400, 420), (320, 360)])]
    items = [img("Img_Wastepaper_%d" % (i + 1), "imgs/parlour/junk_zhituan_01.png", p)
             for i, p in enumerate([(110, 250), (230, 200), (380, 210)])]
    items.append(img("Img_Tools_Trash", "imgs/rooms/trash_can.png", (740, 260), tag=1, children=[
        node("ProjectNode", "Node_Trash", (65, 150), file="ui/Node_Trash.csb"),
        img("Img_Dot_1", DOT, (65, 170)),
        img("Img_Dot_2", DOT, (65, 40)),
    ]))
    tools = [img("Img_Tools_Watering", "imgs/items/tool_watering.png", (740, 300)), rag((740, 300)),
             img("Img_Tools_Brush", "imgs/items/tool_brush.png", (740, 300))]
    write_layout("UI_Module_ToiletToilet.csb", room(t + "toilet_bg.png", game, items, tools, (740, 260), (550, 250), covers=True))


# ------------------------------------------------------------------------------------------------
# bathtub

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
    write_layout("UI_Module_ToiletBathtub.csb", room(b + "bathtub_bg.png", game, items, tools, (740, 300), (560, 240), covers=True))


toilet()
sink()
toilet_bowl()
bathtub()
