#!/usr/bin/env python3
"""Writes the skeletons and particles the window framework names (menu offers, hall task mark, title
girl and logo, start burst) into res/. Their pictures come from art/windows.art: run the asset script
first. Run from the repository root."""
import os

from layoutlib import sheet_regions, write_json as write
from layoutlib import time_key as key


def atlas(folder, name):
    """Regions of the atlas from the sheet artgen packed for it."""
    texture, regions = sheet_regions(os.path.join(folder, name + "_parts.plist"))
    write(os.path.join(folder, name + ".atlas"), {"image": texture, "regions": regions})


def ui():
    atlas("skeleton/ui", "ui")
    write("skeleton/ui/ui.json", {
        "parts": [
            {"name": "game", "picture": "", "pivot": [0.5, 0.5]},
            {"name": "box", "picture": "", "pivot": [0.5, 0.5]},
            {"name": "lid", "parent": "box", "pos": [0, 42], "picture": "", "pivot": [0.5, 0.5]},
        ],
        "animations": {
            "xiaoyouxi_chuxian": {
                "duration": 0.6,
                "parts": {"game": {"picture": [key(0, "minigame")],
                                   "scale": [key(0, 0, "backOut"), key(0.5, 1)],
                                   "rotation": [key(0, -30, "quadOut"), key(0.5, 0)]}},
                "events": [{"t": 0.5, "name": "event"}],
            },
            "xiaoyouxi_stand": {
                "duration": 1.2,
                "parts": {"game": {"picture": [key(0, "minigame")],
                                   "scale": [key(0, 1, "sineInOut"), key(0.6, 1.08, "sineInOut"), key(1.2, 1)]}},
            },
            "liwuhe_chuxian": {
                "duration": 0.8,
                "parts": {"box": {"picture": [key(0, "giftbox")], "scale": [key(0, 0, "backOut"), key(0.5, 1)]},
                          "lid": {"picture": [key(0, "giftlid")],
                                  "rotation": [key(0.5, 0), key(0.65, -20), key(0.8, 0)]}},
                "events": [{"t": 0.6, "name": "event"}],
            },
            "liwuhe_stand": {
                "duration": 1.0,
                "parts": {"box": {"picture": [key(0, "giftbox")]},
                          "lid": {"picture": [key(0, "giftlid")],
                                  "pos": [key(0, [0, 0], "sineInOut"), key(0.5, [0, 6], "sineInOut"), key(1, [0, 0])]}},
            },
        },
    })


def task():
    atlas("skeleton/task", "task")
    write("skeleton/task/task.json", {
        "parts": [{"name": "star", "picture": "star"}],
        "animations": {"animation": {"duration": 1.0, "parts": {"star": {
            "scale": [key(0, 1, "sineInOut"), key(0.5, 1.2, "sineInOut"), key(1, 1)],
            "rotation": [key(0, 0), key(1, 72)]}}}},
    })



def logo():
    atlas("skeleton/logo", "logo")
    parts = [{"name": "spark_%d" % i, "pos": p, "picture": "sparkle"}
             for i, p in enumerate([[-250, 60], [250, 60], [-230, -70], [240, -60]])]
    chuxian = {p["name"]: {"scale": [key(0, 0, "backOut"), key(0.3 + 0.1 * i, 0, "backOut"), key(0.7 + 0.1 * i, 1)]}
               for i, p in enumerate(parts)}
    xunhuan = {p["name"]: {"rotation": [key(0, 0), key(2, 180 if i % 2 else -180)],
                           "scale": [key(0, 1, "sineInOut"), key(1, 0.6, "sineInOut"), key(2, 1)]}
               for i, p in enumerate(parts)}
    write("skeleton/logo/logo.json", {"parts": parts, "animations": {
        "chuxian": {"duration": 1.0, "parts": chuxian}, "xunhuan": {"duration": 2.0, "parts": xunhuan}}})


def particles():
    write("effect/start/effect_start.plist", {
        "duration": 0.4, "maxParticles": 60, "emissionRate": 150,
        "life": 0.6, "lifeVar": 0.2, "angle": 90, "angleVar": 180,
        "speed": 220, "speedVar": 60, "gravity": [0, -250], "sourceVar": [10, 10],
        "startSize": 24, "startSizeVar": 8, "endSize": 6,
        "startColor": [255, 230, 90, 255], "endColor": [255, 140, 0, 0],
        "texture": "imgs/effect/start_star.png", "blend": "additive", "positionType": "free",
    })


if __name__ == "__main__":
    ui()
    task()
    # The girl skeleton (skeleton/girl/nvhai.*) is kept as a file of its own.
    logo()
    particles()
