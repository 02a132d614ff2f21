"""Helpers the layout scripts share: layout nodes, keyframes and JSON output under the res folder
(the first argument, else "res")."""
import json
import os
import sys

RES = sys.argv[1] if len(sys.argv) > 1 else "res"
W, H = 640, 960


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


def panel(name, pos, size, **kw):
    return node("Panel", name, pos, size=list(size), **kw)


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
    """Writes doc to RES/rel, making the folders."""
    path = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=indent)
        if newline:
            f.write("\n")


def write_layout(rel, root, timeline=None, newline=True):
    doc = {"version": 1, "root": root}
    if timeline:
        doc["timeline"] = timeline
    write_json(rel, doc, newline=newline)


def sheet_regions(sheet_rel):
    """The texture and frame rectangles of a packed sheet's atlas under RES, by frame name without its
    extension."""
    with open(os.path.join(RES, sheet_rel)) as f:
        sheet = json.load(f)
    regions = {}
    for name, r in sheet["frames"].items():
        regions[os.path.splitext(os.path.basename(name))[0]] = [r["x"], r["y"], r["w"], r["h"]]
    return sheet["texture"], regions
