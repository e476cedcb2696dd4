#!/usr/bin/env python3
"""Writes the smart-shape pictures (resources/BasicShapes/NAME.svg). A picture's file name is
the shape's name, which is what turns a box into that shape; the drawing is only its icon.
Usage: make_basic_shapes.py OUTPUT_DIR"""
import math
import os
import sys

SIZE = 64
M = 6  # margin
LO, HI = M, SIZE - M
MID = SIZE / 2


def polygon(points):
    return '<polygon points="%s"/>' % " ".join("%.2f,%.2f" % p for p in points)


def regular(n, start=-90.0, radius=MID - M):
    return [(MID + radius * math.cos(math.radians(start + 360.0 * i / n)),
             MID + radius * math.sin(math.radians(start + 360.0 * i / n))) for i in range(n)]


def star(n, inner):
    outer = MID - M
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else outer * inner
        a = math.radians(-90.0 + 180.0 * i / n)
        pts.append((MID + r * math.cos(a), MID + r * math.sin(a)))
    return pts


SHAPES = {
    "Rectangle": '<rect x="%d" y="%d" width="%d" height="%d"/>' % (LO, 14, HI - LO, 36),
    "Rounded Rectangle": '<rect x="%d" y="%d" width="%d" height="%d" rx="8"/>' % (LO, 14, HI - LO, 36),
    "Circle": '<ellipse cx="%g" cy="%g" rx="%g" ry="%g"/>' % (MID, MID, MID - M, MID - M),
    "Diamond": polygon([(MID, LO), (HI, MID), (MID, HI), (LO, MID)]),
    "Triangle Up": polygon([(MID, LO), (HI, HI), (LO, HI)]),
    "Triangle Down": polygon([(LO, LO), (HI, LO), (MID, HI)]),
    "Triangle Left": polygon([(LO, MID), (HI, LO), (HI, HI)]),
    "Triangle Right": polygon([(LO, LO), (HI, MID), (LO, HI)]),
    "Pentagon": polygon(regular(5)),
    "Hexagon": polygon(regular(6, start=0.0)),
    "Octagon": polygon(regular(8, start=22.5)),
    "5-Point Star": polygon(star(5, 0.4)),
    "8-Point Star": polygon(star(8, 0.55)),
    "Cross": polygon([(24, LO), (40, LO), (40, 24), (HI, 24), (HI, 40), (40, 40), (40, HI),
                      (24, HI), (24, 40), (LO, 40), (LO, 24), (24, 24)]),
    "Arrow": polygon([(LO, 24), (38, 24), (38, 12), (HI, MID), (38, 52), (38, 40), (LO, 40)]),
    "Two-way Arrow": polygon([(LO, MID), (20, 12), (20, 24), (44, 24), (44, 12), (HI, MID),
                              (44, 52), (44, 40), (20, 40), (20, 52)]),
    "Trapezoid": polygon([(18, 14), (46, 14), (HI, 50), (LO, 50)]),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, body in SHAPES.items():
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
               'viewBox="0 0 %d %d">\n<g fill="#a9bddc" stroke="#3c4a5e" stroke-width="2">'
               '%s</g>\n</svg>\n' % (SIZE, SIZE, SIZE, SIZE, body))
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
