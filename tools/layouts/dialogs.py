#!/usr/bin/env python3
"""Writes the layouts of the story dialog and the message box into res/ui/. Their pictures come from
art/windows.art."""
from layoutlib import btn, img, node, panel, setup, text, write_layout


def story_dialog():
    root = node("Node", "Root", size=[640, 960], children=[
        # Covers the screen: the story takes every tap.
        panel("Panel_Dialog", (0, 0), (640, 960), touch=True, bgColor=[0, 0, 0], bgOpacity=90, overlaps="*", children=[
            img("Img_Role_1", "imgs/dialog/role_mum.png", (130, 330), visible=False),
            img("Img_Role_2", "imgs/dialog/role_girl.png", (510, 330), visible=False),
            img("Img_Bubble", "imgs/dialog/bubble.png", (320, 130), children=[
                node("Text", "Txt_Message", (300, 100), text="", fontSize=30, textColor=[70, 45, 25],
                     size=[540, 160])]),
            text("Txt_Tap", "tap to go on", (520, 45), 20, (70, 45, 25)),
        ]),
    ])
    write_layout("ui/UI_Dialog.csb", root)


def message_box():
    dialog_panel = panel("Panel_Dialog", (0, 0), (520, 360), children=[
        node("Text", "Label_Content", (260, 230), text="", fontSize=30, textColor=[70, 45, 25], size=[440, 160]),
        btn("Btn_Yes", "imgs/msgbox/btn_yes.png", (150, 70), tag=0),
        btn("Btn_No", "imgs/msgbox/btn_no.png", (370, 70), tag=1),
        btn("Btn_OK", "imgs/msgbox/btn_ok.png", (260, 70), tag=2),
    ])
    video_panel = panel("Panel_Video", (0, 0), (520, 360), visible=False, children=[
        node("Text", "Label_Content", (260, 230), text="", fontSize=30, textColor=[70, 45, 25], size=[440, 160]),
        btn("Btn_Video", "imgs/msgbox/btn_video.png", (260, 70)),
        btn("Btn_RATE", "imgs/msgbox/btn_rate.png", (260, 70)),
        btn("Btn_Close", "imgs/msgbox/btn_close.png", (495, 335)),
        img("Panel_Rate_Start", "imgs/msgbox/stars.png", (260, 150), visible=False),
    ])
    root = node("Node", "Root", size=[640, 960], children=[
        # Covers the screen: nothing under the dialog takes a tap.
        panel("Panel_Game", (0, 0), (640, 960), touch=True, bgColor=[0, 0, 0], bgOpacity=120, overlaps="*", children=[
            img("Img_Dialog", "imgs/msgbox/dialog_bg.png", (320, 480), children=[dialog_panel, video_panel]),
        ]),
    ])
    write_layout("ui/UI_MessageBox.csb", root)


def main(argv=None):
    setup(argv, __doc__)
    story_dialog()
    message_box()


if __name__ == "__main__":
    main()
