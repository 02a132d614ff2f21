#!/usr/bin/env python3
"""Writes the daily task board's layout into res/ui/. Its pictures come from art/task_board.art; the
room icons from art/foundation.art."""
from layoutlib import FONT, btn, img, panel, root_node, setup, text, write_layout


def task_panel(i, y):
    stars = [img("Img_Star_%d" % n, "imgs/task/star_empty.png", (190 + 60 * (n - 1), 40), children=[
        img("Img_Star_Star", "imgs/task/star_full.png", (22, 22)),
    ]) for n in (1, 2, 3)]
    return panel("Panel_Task_%d" % i, (30, y), (500, 150), children=[
        img("Img_Task_Bg", "imgs/task/task_bg.png", (250, 75)),
        img("Img_Task_Icon", "imgs/module/icon_parlour.png", (75, 75), visible=False),
        text("Txt_TaskName", "", (250, 105), 32, (80, 50, 20), FONT),
        img("Img_Task_Finish", "imgs/task/finish.png", (435, 75)),
    ] + stars)


def task_board():
    root = root_node([
        panel("Panel_Shade", (0, 0), (640, 960), touch=True, overlaps="*", bgColor=[0, 0, 0], bgOpacity=120),
        img("Img_Center", "imgs/task/board.png", (320, 480), children=[
            panel("Panel_Board", (0, 0), (560, 700), children=[
                # The body itself is drawn transparent: the visible board is its own picture.
                img("Img_Board", "imgs/task/board.png", (280, 350)),
                panel("Panel_Board_Up", (0, 150), (560, 550), children=[
                    text("Txt_Day", "DAY 1", (280, 500), 48, (224, 64, 64), FONT),
                    task_panel(1, 300),
                    task_panel(2, 150),
                    task_panel(3, 0),
                ]),
                panel("Panel_Board_Down", (0, 20), (560, 120), children=[
                    btn("Btn_Ok", "imgs/task/btn_ok.png", (280, 60)),
                ]),
            ]),
        ]),
    ])
    write_layout("ui/UI_Task.csb", root)


def main(argv=None):
    setup(argv, __doc__)
    task_board()


if __name__ == "__main__":
    main()
