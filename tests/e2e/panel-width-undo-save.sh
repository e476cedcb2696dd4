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
shot 1-opened
choose_box_tool "$out/e2e-panel-1-opened.png"
# A rectangle from (40, 150) to (200, 230) in page points: the empty lower left of the paper.
draw_box "$out/e2e-panel-1-opened.png" 40 150 200 230
save_record "$work/drawn.thread"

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
save_record "$work/typed.thread"

xdotool key --clearmodifiers ctrl+z
sleep 1
save_record "$work/undone.thread"
shot 4-undone
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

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
