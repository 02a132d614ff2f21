#!/usr/bin/env python3
"""Writes the mini games' layouts, armatures and particle files into res/Minigames/. Their pictures,
and the sprite sheets the armatures name, come from art/minigames.art."""
import os

from layoutlib import H, W, btn, img, node, panel, root_node, setup, time_key, write_json, write_layout


def atlas(name, pos, text, white=True, scale=4, **kw):
    f = "Minigames/Common/num_white.png" if white else "Minigames/Common/num_brown.png"
    return node("TextAtlas", name, pos, file=f, itemSize=[6, 10], startChar="0", text=text, scale=scale, **kw)


def write(rel, doc):
    write_json(os.path.join("Minigames", rel), doc)


def layout(name, children):
    write_layout(os.path.join("Minigames", name), root_node(children))


def loading():
    dots = [img("Image_Loading_Dot%d" % i, "Minigames/Common/loading_dot.png", (250 + 40 * i, -30)) for i in (1, 2, 3)]
    layout("Mini_UI_Loading.json", [
        img("Image_Bg", "Minigames/Common/loading_bg.png", (320, 480)),
        img("Image_Loading", "Minigames/Common/loading.png", (320, 480), children=dots),
    ])


def top_panel(button):
    return panel("Panel_Top", (0, H - 120), (W, 120), z=5, children=[button])


def bar():
    return img("Image_Bar", "Minigames/Common/bar.png", (0, H - 120), anchor=[0, 0])


def game_list():
    slots = [img("Item_%d" % i, "Minigames/Common/slot.png", (W * (0.2 + 0.3 * (i - 1)), 130)) for i in (1, 2, 3)]
    layout("Mini_UI_List.json", [
        img("Image_Bg", "Minigames/Common/list_bg.png", (320, 480)),
        bar(),
        img("Image_CoinBg", "Minigames/Common/coin_bg.png", (110, H - 60)),
        top_panel(btn("Button_Close", "Minigames/Common/btn_close.png", (585, 60))),
        node("ListView", "ListView_Items", (0, 0), size=[W, H - 120], children=[
            panel("Panel_Row", (0, H - 120 - 260 - 120), (W, 260), children=slots),
        ]),
    ])


def select():
    layout("Mini_UI_Select.json", [
        img("Image_Bg", "Minigames/Common/list_bg.png", (320, 480)),
        bar(),
        top_panel(btn("Button_Start", "Minigames/Common/btn_start.png", (535, 60))),
        img("Image_Preview", "Minigames/Common/preview_frame.png", (320, 420), children=[
            img("Image_Name_Title", "Minigames/HitMouse/ui_name_hitmouse.png", (270, 560)),
            img("Image_Game", "Minigames/HitMouse/mini_preview_hitmouse.png", (270, 280)),
        ]),
    ])


def pause():
    board = panel("Panel_Board", (90, 300), (460, 320), children=[
        panel("Panel_Board_Top", (0, 120), (460, 200), children=[
            img("Img_Board_Top", "Minigames/Common/board_top.png", (230, 100)),
            img("Img_Title", "Minigames/Common/title_pause.png", (230, 110)),
        ]),
        panel("Panel_Board_Bottom", (0, 0), (460, 120), children=[
            img("Img_Board_Bottom", "Minigames/Common/board_bottom.png", (230, 60)),
            btn("Button_Restart", "Minigames/Common/btn_restart.png", (120, 60)),
            btn("Button_Quit", "Minigames/Common/btn_quit.png", (340, 60)),
        ]),
        btn("Button_Close", "Minigames/Common/btn_resume.png", (418, 602)),
    ])
    # The dim covers the game under the board.
    layout("Mini_Game_Pause.json", [img("Img_Center", "Minigames/Common/panel_dim.png", (320, 480), overlaps="*",
                                          children=[board])])


def game_over():
    top = panel("Panel_Board_Top", (0, 130), (480, 430), children=[
        img("Img_Success_Title", "Minigames/Common/title_success.png", (240, 380)),
        img("Img_Fail_Title", "Minigames/Common/title_fail.png", (240, 380)),
        img("Img_Board_Bg", "Minigames/Common/board_bg.png", (240, 170), children=[
            img("Img_Bonus", "Minigames/Common/img_bonus.png", (120, 220)),
            node("Node", "Node_Ticket_Score", (330, 220), scale=5, children=[
                atlas("Label_Ticket_1", (0, 0), "0", white=False, scale=1),
                atlas("Label_Ticket_2", (0, 0), "0", white=False, scale=1)]),
            img("Img_Target", "Minigames/Common/img_target.png", (120, 90)),
            node("Node", "Node_Ticket_Target", (330, 90), scale=5, children=[
                atlas("Label_Ticket_3", (0, 0), "0", white=False, scale=1)]),
        ]),
    ])
    bottom = panel("Panel_Board_Bottom", (0, 0), (480, 120), children=[
        img("Img_Board_Bottom", "Minigames/Common/board_bottom.png", (240, 60)),
        btn("Button_Retry", "Minigames/Common/btn_retry.png", (130, 60)),
        btn("Button_Quit", "Minigames/Common/btn_quit.png", (350, 60)),
    ])
    board = panel("Panel_Board", (80, 200), (480, 560), children=[top, bottom])
    # The dim covers the game under the board.
    layout("Mini_Game_GameOver.json", [img("Img_Center", "Minigames/Common/panel_dim.png", (320, 480), overlaps="*",
                                          children=[board])])


def hud(labels):
    kids = [img("Img_Bar_Bg", "Minigames/Common/hud_bar.png", (0, 0), anchor=[0, 0]),
            btn("Button_Pause", "Minigames/Common/btn_pause.png", (598, 55))]
    x = 50
    for icon, name, text in labels:
        kids.append(img(name + "_Icon", icon, (x, 55)))
        kids.append(atlas(name, (x + 80, 55), text))
        x += 185
    return panel("Panel_Top", (0, H - 110), (W, 110), z=5, children=kids)


def hit_mouse():
    lanes = [img("Image_Lane_%d" % k, "Minigames/HitMouse/lane.png", (140 * k, 310)) for k in (1, 2, 3)]
    game = panel("Panel_Game", (0, 0), (W, H), children=[
        img("Image_House", "Minigames/HitMouse/house.png", (320, H), anchor=[0.5, 1]),
        img("Image_Bg", "Minigames/HitMouse/bg.png", (320, 0), anchor=[0.5, 0]),
        img("Image_Board", "Minigames/HitMouse/board.png", (320, 0), anchor=[0.5, 0], children=lanes),
        img("Image_Line", "Minigames/HitMouse/line.png", (320, 590)),
        hud([("Minigames/Common/hud_time.png", "Label_Time", "2:00"),
             ("Minigames/Common/hud_star.png", "Label_Coin", "0"),
             ("Minigames/Common/hud_target.png", "Label_Target", "40")]),
    ])
    layout("Mini_Game_HitMouse.json", [game])


def find_cat():
    game = panel("Panel_Game", (0, 0), (W, H), children=[
        hud([("Minigames/Common/hud_round.png", "Label_Round", "1"),
             ("Minigames/Common/hud_star.png", "Label_Coin", "0"),
             ("Minigames/Common/hud_target.png", "Label_Target", "20")]),
    ])
    layout("Mini_Game_FindCat.json", [img("Image_Bg", "Minigames/FindCat/bg.png", (320, 480)), game])


def fishing():
    layout("Mini_Game_Fishing.json", [
        img("Image_Sky", "Minigames/Fishing/sky.png", (320, H), anchor=[0.5, 1]),
        img("Image_Sea", "Minigames/Fishing/sea.png", (320, 0), anchor=[0.5, 0]),
        hud([("Minigames/Common/hud_time.png", "Label_Time", "2:00"),
             ("Minigames/Common/hud_star.png", "Label_Coin", "0"),
             ("Minigames/Common/hud_target.png", "Label_Target", "35")]),
    ])


def keys(*pairs):
    return [time_key(t, v) for t, v in pairs]


def find_cat_armature():
    def mv(name, duration, loop=False, **parts):
        return {"name": name, "duration": duration, "loop": loop, "parts": parts}
    shut = {"picture": keys((0, "box_open.png"), (1.2, "box_closed.png"))}
    movements = [
        mv("start_cat", 1.4, box=shut, cat={"picture": keys((0, "cat.png"), (1.2, "")),
                                            "pos": keys((0, [0, 0]), (0.4, [0, 40]), (1.0, [0, 40]), (1.2, [0, 0]))}),
        mv("start_empty", 1.4, box=shut, cat={"picture": keys((0, ""))}),
        mv("stand", 1.0, True, box={"picture": keys((0, "box_closed.png"))}),
        mv("shake", 0.4, True, box={"rotation": keys((0, 0), (0.1, -6), (0.3, 6), (0.4, 0))}),
        mv("open_cat", 1.0, box={"picture": keys((0, "box_open.png"))},
           cat={"picture": keys((0, "cat.png")), "pos": keys((0, [0, 0]), (0.4, [0, 50])),
                "scale": keys((0, 0.6), (0.4, 1.1), (0.6, 1.0))}),
        mv("open_empty", 0.6, box={"picture": keys((0, "box_open.png"))}, cat={"picture": keys((0, ""))}),
        mv("open_wrong", 0.8, box={"picture": keys((0, "box_wrong.png")), "rotation": keys((0, 0), (0.2, -8), (0.4, 8), (0.6, 0))},
           cat={"picture": keys((0, ""))}),
    ]
    write("FindCat/FindCatAni.json", {"armatures": [{
        "name": "FindCatAni",
        "parts": [{"name": "box", "picture": "box_closed.png"},
                  {"name": "cat", "parent": "box", "pos": [0, 0], "picture": ""}],
        "movements": movements}]})


def hit_mouse_armature():
    def mv(name, duration, loop=False, **parts):
        return {"name": name, "duration": duration, "loop": loop, "parts": parts}

    def run(pic):
        return {"hammer": {"picture": keys((0, ""))},
                "mouse": {"picture": keys((0, pic)), "rotation": keys((0, -6), (0.15, 6), (0.3, -6))}}

    def die():
        return {"hammer": {"picture": keys((0, ""))},
                "mouse": {"picture": keys((0, "mouse_hit.png")), "scale": keys((0, 1.0), (0.2, 1.2), (0.5, 0.0))}}
    movements = [
        mv("hammer_strike", 0.25, hammer={"picture": keys((0, "hammer.png")),
                                          "pos": keys((0, [0, 40]), (0.08, [0, -30]), (0.25, [0, 40]))},
           mouse={"picture": keys((0, ""))}),
        mv("hammer_rest", 1.0, True, hammer={"picture": keys((0, "hammer.png")), "pos": keys((0, [0, 40]))},
           mouse={"picture": keys((0, ""))}),
        mv("zigzag_run", 0.3, True, **run("mouse_zig.png")),
        mv("zigzag_die", 0.5, **die()),
        mv("fast_run", 0.3, True, **run("mouse_fast.png")),
        mv("fast_die", 0.5, **die()),
        mv("slow_run", 0.3, True, **run("mouse_slow.png")),
        mv("slow_die", 0.5, **die()),
    ]
    write("HitMouse/HitMouseAni.json", {"armatures": [{
        "name": "HitMouseAni",
        "parts": [{"name": "hammer", "picture": ""}, {"name": "mouse", "picture": ""}],
        "movements": movements}]})


def particles():
    write("HitMouse/effect_dalaoshu_bao_add.plist", {
        "duration": 0.15, "maxParticles": 30, "emissionRate": 200, "life": 0.4, "lifeVar": 0.1,
        "angle": 90, "angleVar": 180, "speed": 220, "speedVar": 60, "startSize": 28, "startSizeVar": 8,
        "endSize": 4, "startColor": [255, 240, 200, 255], "endColor": [255, 160, 60, 0],
        "texture": "Minigames/HitMouse/burst.png", "blend": "additive", "positionType": "free"})
    write("HitMouse/effect_dalaoshu_star.plist", {
        "duration": 0.2, "maxParticles": 12, "emissionRate": 60, "life": 0.6, "lifeVar": 0.2,
        "angle": 90, "angleVar": 60, "speed": 160, "speedVar": 40, "gravity": [0, -300], "startSize": 24,
        "endSize": 10, "startSpin": 0, "endSpin": 360, "startColor": [255, 230, 120, 255],
        "endColor": [255, 230, 120, 0], "texture": "Minigames/HitMouse/star.png", "positionType": "free"})
    write("Fishing/effect_diaoyu_paopao.plist", {
        "duration": -1, "maxParticles": 40, "emissionRate": 6, "life": 5, "lifeVar": 1,
        "angle": 90, "angleVar": 10, "speed": 90, "speedVar": 30, "sourceVar": [300, 0], "startSize": 14,
        "startSizeVar": 6, "endSize": 20, "startColor": [255, 255, 255, 200], "endColor": [255, 255, 255, 0],
        "texture": "Minigames/Fishing/bubble.png", "positionType": "free"})


def main(argv=None):
    setup(argv, __doc__)
    loading(); game_list(); select(); pause(); game_over()
    hit_mouse(); find_cat(); fishing()
    find_cat_armature(); hit_mouse_armature(); particles()


if __name__ == "__main__":
    main()
