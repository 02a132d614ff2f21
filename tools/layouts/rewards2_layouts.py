#!/usr/bin/env python3
"""Writes the layouts of the room preview, the earn-coins window, the video gift offer, the gift
boxes, the photo window and the grown-ups gate into res/ui/, and the gift box skeleton into
res/skeleton/giftbox/ (its atlas cut from the sprite sheet that artgen writes from
art/rewards2.art, so run scripts/make_assets.sh first). Run from the repository root."""
from layoutlib import node as layout_node
from layoutlib import root_node, sheet_regions, write_json, write_layout
from layoutlib import time_key as k

BROWN = [90, 55, 25]
DARK = [60, 60, 110]


# These files are written without a position unless one is given, and without a final newline.
def node(kind, name, pos=None, **kw):
    return layout_node(kind, name, pos, **kw)


def layout(rel, children):
    write_layout(rel, root_node(children, pos=None), newline=False)


def full_panel(name, **kw):
    return node("Panel", name, [0, 0], size=[640, 960], **kw)


def gold(amount):
    return [node("ImageView", "Img_Coin", [70, 36], file="imgs/reward/coin.png"),
            node("Text", "Txt_Gold", [128, 36], text=amount, fontSize=40, textColor=[255, 255, 255],
                 outline=[90, 40, 0, 255, 2])]


def room_preview():
    layout("ui/UI_ScenePreview.csb", [full_panel("Panel_Game", children=[
        full_panel("Panel_Mask", touch=True, bgColor=[0, 0, 0], bgOpacity=40, visible=False),
        node("ImageView", "Img_Dot_1", [80, 180], file="imgs/scenePreview/dot.png"),
        node("ImageView", "Img_Dot_2", [320, 180], file="imgs/scenePreview/dot.png"),
        full_panel("Panel_Picture", touch=True, bgColor=[0, 0, 0], bgOpacity=150, children=[
            # behind the picture until the girl takes it
            node("ImageView", "Img_Shaddow", [320, 520], file="imgs/scenePreview/shadow.png"),
            node("ImageView", "Img_Preview", [320, 520], file="imgs/scenePreview/preview_home.png", children=[
                node("ImageView", "Img_Close", [490, 370], file="imgs/scenePreview/btn_close.png", touch=True)])])])])


def earn_coins():
    layout("ui/UI_Reward.csb", [full_panel("Panel_Game", touch=True, bgColor=[0, 0, 0], bgOpacity=150, children=[
        node("ImageView", "Img_Center", [320, 480], file="imgs/reward/reward_bg.png", children=[
            node("Text", "Txt_Title", [270, 480], text="Get more coins!", fontSize=40, textColor=BROWN),
            node("Button", "Btn_Minigame", [140, 260], file="imgs/reward/btn_minigame.png", children=gold("30")),
            node("Button", "Btn_Video", [400, 260], file="imgs/reward/btn_video.png", children=gold("10")),
            node("Button", "Btn_Close", [510, 530], file="imgs/reward/btn_close.png")])])])


def video_offer():
    layout("ui/UI_Reward_Video.csb", [full_panel("Panel_Game", touch=True, bgColor=[0, 0, 0], bgOpacity=150, children=[
        node("ImageView", "Img_Center", [320, 480], file="imgs/reward/video_bg.png", children=[
            node("Button", "Btn_Video", [260, 90], file="imgs/reward/btn_watch.png"),
            node("Button", "Btn_Close", [490, 410], file="imgs/reward/btn_close.png")]),
        full_panel("Panel_Spine", touch=True, bgColor=[0, 0, 0], bgOpacity=90, children=[
            node("ImageView", "Img_Wait", [320, 480], file="imgs/reward/waiting.png")])])])


def gift_boxes():
    boxes = [node("ImageView", "Block_%d" % k, [x, y], file="imgs/reward/block.png", touch=True)
             for k, (x, y) in enumerate([(140, 340), (400, 340), (140, 120), (400, 120)], 1)]
    layout("ui/UI_Reward_Video_GetGift.csb", [full_panel("Panel_Game", touch=True, bgColor=[0, 0, 0], bgOpacity=170, children=[
        node("ImageView", "Img_Center", [320, 557], file="imgs/reward/reward_bg.png", children=[
            node("ImageView", "Img_Title", [270, 520], file="imgs/reward/gift_title.png")] + boxes + [
            node("ImageView", "Img_Reward", [270, -60], file="imgs/reward/reward_tag.png", visible=False, children=[
                node("ImageView", "Img_Reward_Icon", [32, 35], file="imgs/reward/coin.png", scale=0.22),
                node("Text", "Text_X", [68, 35], text="x", fontSize=30, textColor=BROWN),
                node("Text", "Text_Number", [108, 35], text="0", fontSize=36, textColor=BROWN)])])])])


def photo():
    layout("ui/UI_Capture.csb", [full_panel("Panel_Game", touch=True, bgColor=[0, 0, 0], bgOpacity=150, children=[
        node("ImageView", "Img_Capture", [320, 480], file="imgs/capture/capture_bg.png", children=[
            node("Panel", "Panel_Capture", [90, 180], size=[400, 600], bgColor=[255, 255, 255]),
            node("ImageView", "Img_Frame", [290, 480], file="imgs/capture/frame.png"),
            node("Button", "Btn_Share", [110, 90], file="imgs/capture/btn_share.png"),
            node("Button", "Btn_Email", [290, 90], file="imgs/capture/btn_email.png"),
            node("Button", "Btn_Photos", [470, 90], file="imgs/capture/btn_photos.png"),
            node("Button", "Btn_Close", [545, 825], file="imgs/capture/btn_close.png")])])])


def gate():
    tiles = [node("ImageView", "Img_Tile_%d" % (i + 1), [8 + i * 104, 10], anchor=[0, 0], file="imgs/shop/tile.png",
                  children=[node("Text", "Txt_Num", [45, 45], text="0", fontSize=48, textColor=DARK)])
             for i in range(5)]
    layout("ui/UI_PayCheck.csb", [full_panel("Panel_Game", touch=True, children=[
        node("ImageView", "Img_Bg", [320, 480], file="imgs/shop/paycheck_bg.png"),
        node("Panel", "Panel_Content", [320, 480], anchor=[0.5, 0.5], size=[560, 560], children=[
            node("ImageView", "Img_Panel", [280, 280], file="imgs/shop/paycheck_panel.png"),
            node("Text", "Txt_Title", [280, 505], text="", fontSize=40, textColor=DARK),
            node("Text", "Txt_Tip", [280, 440], text="", fontSize=22, textColor=DARK, size=[500, 70]),
            node("Text", "Txt_Num1", [90, 340], text="0", fontSize=64, textColor=DARK),
            node("Text", "Txt_Tag1", [170, 340], text="+", fontSize=64, textColor=DARK),
            node("Text", "Txt_Num2", [250, 340], text="0", fontSize=64, textColor=DARK),
            node("Text", "Txt_Eq", [325, 340], text="=", fontSize=64, textColor=DARK),
            node("Panel", "Panel_Num", [360, 285], size=[110, 110], children=[
                node("ImageView", "Img_Slot", [55, 55], file="imgs/shop/slot.png"),
                node("Text", "Txt_Num3", [55, 55], text="", fontSize=64, textColor=DARK, visible=False)]),
            node("ImageView", "Img_Flag", [510, 340], file="imgs/shop/ui_flag_0.png", visible=False),
            node("ListView", "ListView_A", [20, 60], size=[520, 110], children=tiles)]),
        node("Button", "Btn_Close", [590, 910], file="imgs/shop/btn_close.png")])])


def gift_box_skeleton():
    skins = {"default": {"box": "box_0", "lid": "lid_0"}}
    for i, name in enumerate(["skins", "skins1", "skins2", "skins3"]):
        skins[name] = {"box": "box_%d" % i, "lid": "lid_%d" % i}
    fade = [k(0, [255, 255, 255, 255]), k(0.6, [255, 255, 255, 255]), k(1.0, [255, 255, 255, 0])]
    write_json("skeleton/giftbox/baohe.json", {
        "parts": [{"name": "box", "pos": [0, -65], "picture": "box", "pivot": [0.5, 0]},
                  {"name": "lid", "parent": "box", "pos": [0, 114], "picture": "lid", "pivot": [0.5, 0]}],
        "skins": skins,
        "animations": {
            "baohe01": {"duration": 1.0, "parts": {
                "box": {"scale": [k(0, [1, 1], "sineInOut"), k(0.5, [1.05, 0.95], "sineInOut"), k(1.0, [1, 1])]},
                "lid": {"pos": [k(0, [0, 0]), k(0.5, [0, 5]), k(1.0, [0, 0])]}}},
            "baohe03": {"duration": 1.0, "parts": {
                "box": {"scale": [k(0, [1, 1]), k(0.15, [1.2, 0.8], "backOut"), k(0.4, [1, 1])]},
                "lid": {"pos": [k(0, [0, 0], "quadOut"), k(0.5, [50, 110])], "rotation": [k(0, 0), k(0.5, -50)],
                        "color": fade}}},
            "baohe04": {"duration": 0.8, "parts": {
                "lid": {"pos": [k(0, [0, 0], "quadOut"), k(0.4, [30, 70])], "rotation": [k(0, 0), k(0.4, -35)],
                        "color": [k(0, [255, 255, 255, 255]), k(0.5, [255, 255, 255, 255]),
                                  k(0.8, [255, 255, 255, 0])]}}}}}, newline=False)
    texture, regions = sheet_regions("skeleton/giftbox/baohe.plist")
    write_json("skeleton/giftbox/baohe.atlas", {"image": texture, "regions": regions}, newline=False)


if __name__ == "__main__":
    room_preview()
    earn_coins()
    video_offer()
    gift_boxes()
    photo()
    gate()
    gift_box_skeleton()
