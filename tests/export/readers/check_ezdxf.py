#!/usr/bin/python3
"""Every DXF drill drawing as ezdxf (Debian's python3-ezdxf) reads it: an R12
file in millimetres that its audit finds no error in, only the entities R12
has, everything drawn on one of the four layers and each layer used, the
heading as the picture's title, one INSERT of the tool's block on SYMBOLS
per hole of the drill file, exactly at the hole's coordinate and in the
file's order, and the frame's corner labels reading the frame as drawn.
Usage: check_ezdxf.py FOLDER (written by write_reader_files)
"""
import re
import sys

import ezdxf
from ezdxf import recover

LAYERS = {"FRAME", "SYMBOLS", "TEXT", "LEGEND"}
ENTITIES = {"LINE", "CIRCLE", "ARC", "TEXT", "POLYLINE", "INSERT"}
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def drill_holes(path):
    """(tool number, x, y) of every hole of a drill file in the default
    format: millimetres, 3.3, leading zeros omitted."""
    holes, tool = [], None
    with open(path, encoding="latin-1", newline="") as f:
        for line in f.read().split("\r\n"):
            m = re.fullmatch(r"T(\d+)C[\d.]+", line)
            if m:
                tool = int(m.group(1))
            m = re.fullmatch(r"X(-?\d+)Y(-?\d+)", line)
            if m:
                holes.append((tool, int(m.group(1)) / 1000, int(m.group(2)) / 1000))
    return holes


def mm(value):
    text = "%.3f" % round(value, 3)
    text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def check(name, drawing, drill, title):
    doc, auditor = recover.readfile(drawing)
    if auditor.has_errors:
        fail(f"{name}: ezdxf's audit of {drawing}: {[str(e) for e in auditor.errors][:3]}")
    if doc.dxfversion != "AC1009":
        fail(f"{name}: {drawing} is {doc.dxfversion}, not R12")
    if doc.units != ezdxf.units.MM:
        fail(f"{name}: {drawing} is not in millimetres ({doc.units})")
    msp = doc.modelspace()
    used = set()
    for e in msp:
        used.add(e.dxf.layer)
        if e.dxftype() not in ENTITIES:
            fail(f"{name}: {drawing} has a {e.dxftype()}")
        if e.dxf.layer not in LAYERS:
            fail(f"{name}: {drawing} draws on layer {e.dxf.layer}")
    if used != LAYERS:
        fail(f"{name}: {drawing} uses the layers {sorted(used)}")
    texts = [e for e in msp if e.dxftype() == "TEXT" and e.dxf.layer == "TEXT"]
    if not texts or texts[0].dxf.text != title:
        fail(f"{name}: heading {texts[0].dxf.text if texts else None!r}, title {title!r}")

    holes = drill_holes(drill)
    inserts = [e for e in msp if e.dxftype() == "INSERT" and e.dxf.layer == "SYMBOLS"]
    if len(inserts) != len(holes):
        fail(f"{name}: {len(inserts)} symbols for {len(holes)} holes")
    for i, (insert, (tool, x, y)) in enumerate(zip(inserts, holes)):
        at = insert.dxf.insert
        if insert.dxf.name != f"SYM-T{tool}" or abs(at.x - x) > 1e-9 or abs(at.y - y) > 1e-9:
            fail(f"{name}: symbol {i + 1} is {insert.dxf.name} at {at.x},{at.y}; "
                 f"the hole T{tool} at {x},{y}")
            break
        if insert.dxf.name not in doc.blocks:
            fail(f"{name}: no block {insert.dxf.name}")

    frames = [e for e in msp if e.dxftype() == "POLYLINE" and e.dxf.layer == "FRAME"]
    if not frames:
        fail(f"{name}: no frame")
        return
    points = [v.dxf.location for v in frames[0].vertices]
    low = "(%s, %s) mm" % (mm(min(p.x for p in points)), mm(min(p.y for p in points)))
    high = "(%s, %s) mm" % (mm(max(p.x for p in points)), mm(max(p.y for p in points)))
    labels = [t.dxf.text for t in texts]
    if low not in labels or high not in labels:
        fail(f"{name}: the frame runs {low} to {high}, the labels say {labels[1:3]}")


def main():
    folder = sys.argv[1]
    rows = [line.split("\t") for line in
            open(f"{folder}/manifest.tsv", encoding="utf-8").read().splitlines()]
    drawings = [r for r in rows if r[0] == "dxf"]
    if not drawings:
        fail("the manifest names no DXF drawings")
    for _, name, drawing, drill, title in drawings:
        check(name, drawing, drill, title)
    print(f"ezdxf {ezdxf.__version__}: {len(drawings)} DXF drawings checked")
    return 1 if failures else 0


sys.exit(main())
