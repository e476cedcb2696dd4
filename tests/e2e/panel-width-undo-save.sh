#!/usr/bin/env bash
# The properties panel as a user drives it: open a copy of the #10 envelope, draw a rectangle
# with the box tool (it stays selected), open the panel on its Geometry sheet (Window >
# Inspector > Geometry, Ctrl+2), type a width with its unit ("300 pt", whatever unit the field
# shows) into the width field, Tab, save; undo (Ctrl+Z), save again. Python's plistlib reads
# the rectangle's width from each saved record: the typed width, then the drawn one.
# Usage: panel-width-undo-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-panel-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-panel-\$1.png"; }
save() {
    xdotool windowfocus --sync \$window
    sleep 0.5
    cp "$saved" "$work/before-save"
    xdotool key --clearmodifiers ctrl+s
    saved_after
    sleep 0.5
}

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-panel-1-opened.png")
read tx ty < <(python3 "$probe" color-center "$out/e2e-panel-1-opened.png" 170 190 220 80)
xdotool mousemove --sync \$tx \$ty click 1
sleep 0.5
# A rectangle from (40, 150) to (200, 230) in page points, as the drawing test makes it.
scale=\$(python3 -c "print(\$width / 684)")
x0=\$(python3 -c "print(round(\$left + 40 * \$scale))"); y0=\$(python3 -c "print(round(\$top + 150 * \$scale))")
x1=\$(python3 -c "print(round(\$left + 200 * \$scale))"); y1=\$(python3 -c "print(round(\$top + 230 * \$scale))")
xdotool mousemove --sync \$x0 \$y0
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync \$((x0 + (x1 - x0) * step / 10)) \$((y0 + (y1 - y0) * step / 10))
    sleep 0.1
done
xdotool mouseup 1
sleep 1
save
python3 "$probe" record "$saved" "$work/drawn.thread"

# Window > Inspector > Geometry shows the panel on that sheet.
xdotool key --clearmodifiers ctrl+2
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Geometry\\\$" | head -1)
sleep 1.5
shot 2-panel
eval "\$(xdotool getwindowgeometry --shell \$panel)"
python3 "$probe" white-boxes "$out/e2e-panel-2-panel.png" \$X \$Y \$WIDTH \$HEIGHT > "$work/boxes"
# The fields from the top: X, Y, Width, Height, Angle.
[ "\$(wc -l < "$work/boxes")" -ge 4 ] || { echo "e2e: the panel shows no editable size fields"; cat "$work/boxes"; exit 1; }
read fx fy < <(sed -n 3p "$work/boxes")
xdotool mousemove --sync \$fx \$fy click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 80 "300 pt"
xdotool key --clearmodifiers Tab
sleep 1
shot 3-typed
save
python3 "$probe" record "$saved" "$work/typed.thread"

xdotool key --clearmodifiers ctrl+z
sleep 1
save
shot 4-undone
python3 "$probe" record "$saved" "$work/undone.thread"
kill \$pid
wait \$pid 2>/dev/null || true
SESSION
} > "$work/session.sh"

xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/session.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

python3 - "$probe" "$work/drawn.thread" "$work/typed.thread" "$work/undone.thread" <<'CHECK'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)

def drawn_width(path):
    shapes = [b for c, b in probe.objects(path) if c != "Address Panel"]
    assert len(shapes) == 1, "one drawn object expected in %s, found %d" % (path, len(shapes))
    return probe.parse_bounds(shapes[0])[2]

drawn, typed, undone = (drawn_width(p) for p in sys.argv[2:5])
print("e2e: width drawn %g, after typing 300 %g, after undo %g" % (drawn, typed, undone))
assert abs(drawn - 160) <= 5, "the rectangle was drawn %g wide" % drawn
assert abs(typed - 300) < 0.01, "the width field gave %g, not 300" % typed
assert abs(undone - drawn) < 0.01, "undo gave %g, not the drawn %g" % (undone, drawn)
CHECK
echo "e2e: passed; screenshots in $out"
