#!/usr/bin/env python3
"""Writes the particle lists of the got-item pop-up (its burst and its stars) into res/animation/.
The stars' picture comes from art/task_board.art."""
from layoutlib import setup, write_json


def burst():
    write_json("animation/effect_jiesuo.plist", {
        "duration": 0.4, "maxParticles": 60, "emissionRate": 150, "life": 0.9, "lifeVar": 0.3,
        "angle": 90, "angleVar": 180, "speed": 260, "speedVar": 80, "gravity": [0, 0],
        "startSize": 22, "startSizeVar": 8, "endSize": 4,
        "startColor": [255, 240, 150, 255], "endColor": [255, 200, 80, 0],
        "blend": "additive", "positionType": "free"})


def stars():
    write_json("animation/effect_huodedaoju_star2.plist", {
        "duration": 1.2, "maxParticles": 50, "emissionRate": 40, "life": 1.2, "lifeVar": 0.4,
        "angle": 90, "angleVar": 180, "speed": 90, "speedVar": 40, "gravity": [0, -30],
        "sourceVar": [120, 120], "startSize": 26, "startSizeVar": 8, "endSize": 6,
        "texture": "imgs/task/star_full.png",
        "startColor": [255, 255, 255, 255], "endColor": [255, 255, 200, 0],
        "blend": "normal", "positionType": "free"})


def main(argv=None):
    setup(argv, __doc__)
    burst()
    stars()


if __name__ == "__main__":
    main()
