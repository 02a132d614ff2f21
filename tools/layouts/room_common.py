"""Pieces the room layouts share: the room panels, hidden target pictures, the trash can and the
tools' entry markers. Their shared pictures come from art/rooms.art and art/items.art."""
import os

from layoutlib import H, W, img, node, write_layout

DOT = "imgs/rooms/dot.png"


def panel(name, pos=(0, 0), size=(W, H), touch=False, **kw):
    """A layer of a room; it lets touches through unless touch is set."""
    return node("Panel", name, pos, size=list(size), touch=touch, **kw)


def twin(name, file, pos, **kw):
    """A hidden picture where a thing belongs; its tag of 1 makes it a live target."""
    return img(name, file, pos, visible=False, tag=1, **kw)


def trash_can(pos):
    """The bin the rubbish is dragged into: its lid node and the two dots its rubbish flies by."""
    return img("Img_Tools_Trash", "imgs/rooms/trash_can.png", pos, tag=1, children=[
        node("ProjectNode", "Node_Trash", (65, 150), file="ui/Node_Trash.csb"),
        img("Img_Dot_1", DOT, (65, 170)),
        img("Img_Dot_2", DOT, (65, 40)),
    ])


def location(entry, rest):
    """The markers where the bin and the tools wait off screen and where they rest while in use."""
    return panel("Panel_Location", children=[img("Img_Dot_1", DOT, entry), img("Img_Dot_2", DOT, rest)])


def auto_cleaner(pos):
    return img("Img_Tools_AutoCleaner", "imgs/items/tool_autocleaner.png", pos,
               children=[node("Node", "Img_Dot_1", (60, 60))])


def write_room(name, root, indent=1):
    write_layout(os.path.join("ui", name), root, indent=indent)


# The parlour's, the study room's and the toy repair's layouts name a picture's file before its
# position and give their full-screen layers no position.

def picture(name, file, pos, **kw):
    n = {"type": "ImageView", "name": name, "file": file, "pos": list(pos)}
    n.update(kw)
    return n


def layer(name, children, **kw):
    n = {"type": "Panel", "name": name, "size": [W, H], "touch": False, "children": children}
    n.update(kw)
    return n
