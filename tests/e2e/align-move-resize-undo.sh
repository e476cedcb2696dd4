#!/usr/bin/env bash
# Designing with the mouse and undoing it step by step: on a copy of the #10 envelope draw three
# boxes with the box tool at different heights, select them by a click and two shift-clicks,
# align their tops from the properties panel's Alignment sheet, move the last box, resize it
# by its bottom right corner, then undo four times. Each stage is saved; plistlib reads the
# boxes back from every record (through screen_probe.py): each undo takes back exactly one
# step, newest first (resize, move, alignment, the third box).
# Usage: align-move-resize-undo.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-align-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-align-\$1.png"; }
# px X Y: the screen pixel of a page point.
px() { python3 -c "print(round(\$left + \$1 * \$scale), round(\$top + \$2 * \$scale))"; }
drag() {
    xdotool mousemove --sync \$1 \$2
    sleep 0.2
    xdotool mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --sync \$((\$1 + (\$3 - \$1) * step / 6)) \$((\$2 + (\$4 - \$2) * step / 6))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.5
}

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-align-1-opened.png")
read tx ty < <(python3 "$probe" color-center "$out/e2e-align-1-opened.png" 170 190 220 80)
scale=\$(python3 -c "print(\$width / 684)")
# Three boxes 60 by 40 points in the empty lower left, their tops at 150, 170 and 190.
for box in "40 150" "130 170" "220 190"; do
    set -- \$box
    xdotool mousemove --sync \$tx \$ty click 1
    sleep 0.3
    read x0 y0 < <(px \$1 \$2)
    read x1 y1 < <(px \$((\$1 + 60)) \$((\$2 + 40)))
    drag \$x0 \$y0 \$x1 \$y1
done
save_record "$work/drawn.thread"

# A click on the first box, shift-clicks on the other two.
read cx cy < <(px 70 170); xdotool mousemove --sync \$cx \$cy click 1; sleep 0.3
read cx cy < <(px 160 190); xdotool mousemove --sync \$cx \$cy keydown shift click 1 keyup shift; sleep 0.3
read cx cy < <(px 250 210); xdotool mousemove --sync \$cx \$cy keydown shift click 1 keyup shift; sleep 0.5
shot 2-selected

# Window > Show Inspector, then its Alignment sheet (Ctrl+6).
xdotool key --clearmodifiers ctrl+shift+i
sleep 1.5
xdotool key --clearmodifiers ctrl+6
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Alignment\\\$" | head -1)
sleep 1
shot 3-panel
eval "\$(xdotool getwindowgeometry --shell \$panel)"
# The sheet's section rules (Alignment, Distribute, Move To) frame its rows of buttons; Align
# Top is the first button of the second row of the first section.
read bx by < <(python3 - "$out/e2e-align-3-panel.png" \$X \$Y \$WIDTH \$HEIGHT <<'FIND'
import subprocess, sys
png, X, Y, W, H = sys.argv[1], *map(int, sys.argv[2:6])
data = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
parts = data.split(maxsplit=4)
w, px = int(parts[1]), parts[4]
rules = []
for y in range(Y, Y + H):
    run = best = 0
    for x in range(X, X + W):
        i = (y * w + x) * 3
        run = run + 1 if max(px[i:i + 3]) < 110 else 0
        best = max(best, run)
    if best >= W // 3 and (not rules or y - rules[-1] > 3):
        rules.append(y)
assert len(rules) >= 2, "no section rules in the panel: %s" % rules
print(round(X + W * 0.18), round(rules[0] + (rules[1] - rules[0]) * 0.70))
FIND
)
xdotool mousemove --sync \$bx \$by click 1
sleep 0.7
shot 4-aligned
save_record "$work/aligned.thread"

# A click on empty paper, then the third box dragged alone by (20, 40) points.
read cx cy < <(px 150 60); xdotool mousemove --sync \$cx \$cy click 1; sleep 0.3
read x0 y0 < <(px 250 170)
read x1 y1 < <(px 270 210)
drag \$x0 \$y0 \$x1 \$y1
shot 5-moved
save_record "$work/moved.thread"

# Its bottom right corner, from (300, 230) by (30, 20) points.
read x0 y0 < <(px 300 230)
read x1 y1 < <(px 330 250)
drag \$x0 \$y0 \$x1 \$y1
shot 6-resized
save_record "$work/resized.thread"

for n in 1 2 3 4; do
    xdotool key --clearmodifiers ctrl+z
    sleep 0.5
    save_record "$work/undo\$n.thread"
done
shot 7-undone
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 - "$probe" "$work" <<'CHECK'
import importlib.util, os, sys
found = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(found)
found.loader.exec_module(probe)

def boxes(name):
    path = os.path.join(sys.argv[2], name + ".thread")
    return [probe.parse_bounds(b) for c, b in probe.objects(path) if c != "Address Panel"]

def same(a, b):
    return len(a) == len(b) and all(abs(p - q) < 0.01 for r, s in zip(a, b) for p, q in zip(r, s))

drawn, aligned, moved, resized = (boxes(n) for n in ("drawn", "aligned", "moved", "resized"))
print("e2e: drawn", drawn, "\n     aligned", aligned, "\n     moved", moved, "\n     resized", resized)
assert len(drawn) == 3, "three boxes drawn, found %d" % len(drawn)
assert len({round(b[1], 2) for b in drawn}) == 3, "the boxes were drawn at one height"
assert len({round(b[1], 2) for b in aligned}) == 1, "the panel did not align the tops: %s" % aligned
assert same(moved[:2], aligned[:2]) and moved[2][1] > aligned[2][1] + 10, "the third box alone moves down"
assert same(resized[:2], moved[:2]) and abs(resized[2][0] - moved[2][0]) < 0.5 and \
    abs(resized[2][1] - moved[2][1]) < 0.5, "the corner drag moved the box: %s" % resized[2]
assert resized[2][2] > moved[2][2] + 10 and resized[2][3] > moved[2][3] + 5, "the corner drag did not resize"
expected = [("undo1", moved), ("undo2", aligned), ("undo3", drawn), ("undo4", drawn[:2])]
for name, want in expected:
    got = boxes(name)
    assert same(got, want), "%s gave %s, expected %s" % (name, got, want)
print("e2e: each of four undos took back one step, newest first")
CHECK
echo "e2e: passed; screenshots in $out"
