"""Helpers the layout scripts share: layout nodes, keyframes and JSON output.

Every script takes the same arguments (see setup): the res folder it reads packed sprite sheets from
(artgen writes them from art/*.art, so run scripts/make_assets.sh first) and the folder it writes
under, the res folder itself unless --out names another. make_layouts.py runs them all."""
import argparse
import json
import os

W, H = 640, 960
FONT = "fonts/ARLRDBD.TTF"

RES = "res"
OUT = "res"
written = []  # paths under OUT, in the order they were written


def setup(argv=None, description=None):
    """Reads the arguments of a layout script: [RES] [--out DIR]."""
    global RES, OUT
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("res", nargs="?", default="res", help="the res folder (default: res)")
    parser.add_argument("--out", help="write under this folder instead of the res folder")
    args = parser.parse_args(argv)
    RES = args.res
    OUT = args.out or args.res


def node(kind, name, pos=(0, 0), **kw):
    """A layout node; pos None leaves the position out, children (when any) come last."""
    n = {"type": kind, "name": name}
    if pos is not None:
        n["pos"] = list(pos)
    children = kw.pop("children", None)
    n.update(kw)
    if children:
        n["children"] = children
    return n


def img(name, file, pos, **kw):
    return node("ImageView", name, pos, file=file, **kw)


def btn(name, file, pos, **kw):
    return node("Button", name, pos, file=file, **kw)


def sprite(name, file, pos, **kw):
    """A Sprite node of a node file; its file comes before its position."""
    n = {"type": "Sprite", "name": name, "file": file, "pos": list(pos)}
    n.update(kw)
    return n


def panel(name, pos, size, **kw):
    return node("Panel", name, pos, size=list(size), **kw)


def full_panel(name, **kw):
    """A screen-sized panel at the origin."""
    return node("Panel", name, [0, 0], size=[W, H], **kw)


def text(name, s, pos, size, color, font=None, **kw):
    """A Text node; without a font it is drawn in the window's default one."""
    attrs = {"text": s}
    if font:
        attrs["font"] = font
    attrs.update(fontSize=size, textColor=list(color))
    attrs.update(kw)
    return node("Text", name, pos, **attrs)


def root_node(children, pos=(0, 0)):
    """The full-screen "Root" node of a layout."""
    return node("Node", "Root", pos, size=[W, H], children=children)


def frame_key(f, v, ease=None):
    """A timeline keyframe at frame f."""
    d = {"f": f, "v": v}
    if ease:
        d["ease"] = ease
    return d


def time_key(t, v, ease=None):
    """A skeleton or armature keyframe at t seconds."""
    d = {"t": t, "v": v}
    if ease:
        d["ease"] = ease
    return d


def write_json(rel, doc, indent=1, newline=True):
    """Writes doc to OUT/rel, making the folders; indent None writes it on one line."""
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=indent)
        if newline:
            f.write("\n")
    written.append(rel)


def write_layout(rel, root, timeline=None, indent=1, newline=True):
    doc = {"version": 1, "root": root}
    if timeline:
        doc["timeline"] = timeline
    write_json(rel, doc, indent=indent, newline=newline)


def sheet_regions(sheet_rel):
    """The texture and frame rectangles of a packed sheet under RES, by frame name without its
    extension."""
    with open(os.path.join(RES, sheet_rel)) as f:
        sheet = json.load(f)
    regions = {}
    for name, r in sheet["frames"].items():
        regions[os.path.splitext(os.path.basename(name))[0]] = [r["x"], r["y"], r["w"], r["h"]]
    return sheet["texture"], regions


def write_atlas(sheet_rel, atlas_rel, indent=1, newline=True):
    """A skeleton's atlas: the regions of the sheet artgen packed for it."""
    texture, regions = sheet_regions(sheet_rel)
    write_json(atlas_rel, {"image": texture, "regions": regions}, indent=indent, newline=newline)
