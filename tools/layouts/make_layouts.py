#!/usr/bin/env python3
"""Runs every layout script in this folder (each one that has a main): they write the layouts,
timelines, skeletons and particle lists of res/. Run scripts/make_assets.sh for the pictures first:
some scripts cut their atlases from the sprite sheets it packs.

  make_layouts.py [RES]          writes into RES (default: res)
  make_layouts.py --check [RES]  writes into a temporary folder and fails unless every file there is
                                 byte for byte the one in RES and every layout of RES is made here

A few files of res/ are kept as they were written by hand: the girl's and the TV's skeletons and the
particle lists of the parlour's air conditioner, the bathtub's flies, the room steps' stars, the
detergent's pour and the finishing effects.
"""
import argparse
import filecmp
import glob
import importlib
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing is left in the source tree
import layoutlib  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def scripts():
    """The layout scripts' modules, by name."""
    found = []
    for path in sorted(glob.glob(os.path.join(HERE, "*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        if name == "make_layouts":
            continue
        module = importlib.import_module(name)
        if hasattr(module, "main"):
            found.append((name, module))
    return found


def run_all(res, out):
    """Runs each script into out; returns {path under out: the scripts that wrote it}."""
    owners = {}
    for name, module in scripts():
        del layoutlib.written[:]
        module.main([res, "--out", out])
        for rel in layoutlib.written:
            owners.setdefault(os.path.normpath(rel), []).append(name)
    return owners


def check(res):
    problems = []
    with tempfile.TemporaryDirectory() as out:
        owners = run_all(res, out)
        for rel, names in sorted(owners.items()):
            if len(names) > 1:
                problems.append("%s: written by %s" % (rel, " and ".join(names)))
            committed = os.path.join(res, rel)
            if not os.path.exists(committed):
                problems.append("%s: made by %s.py but not in %s" % (rel, names[0], res))
            elif not filecmp.cmp(os.path.join(out, rel), committed, shallow=False):
                problems.append("%s: differs from what %s.py makes" % (rel, names[0]))
    layouts = glob.glob(os.path.join(res, "ui", "*.csb")) + glob.glob(os.path.join(res, "Minigames", "**", "*.json"),
                                                                      recursive=True)
    for path in sorted(layouts):
        rel = os.path.relpath(path, res)
        if rel not in owners:
            problems.append("%s: no layout script makes it" % rel)
    for p in problems:
        print(p)
    print("%d files from %d scripts, %d problems" % (len(owners), len(scripts()), len(problems)))
    return 1 if problems else 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("res", nargs="?", default="res")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)
    if args.check:
        return check(args.res)
    run_all(args.res, args.res)
    return 0


if __name__ == "__main__":
    sys.exit(main())
