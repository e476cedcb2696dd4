#!/usr/bin/env bash
# The Fill & Shadow sheet as a user drives it: open a copy of the #10 envelope, draw a rectangle
# with the box tool, show the panel (Ctrl+Shift+I) on Fill & Shadow (Ctrl+3), choose "Linear
# Gradient Fill" in the fill pop-up and tick Shadow. The panel grows with the gradient group and
# the Shadow group stays whole (its fields are found in the screenshot, below the gradient's);
# each change is one undo step: saves after each, after one Ctrl+Z and after a second one are
# read back with plistlib.
# Usage: panel-fill-shadow-undo.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-fill-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-fill-\$1.png"; }
shot 1-opened
choose_box_tool "$out/e2e-fill-1-opened.png"
# A rectangle from (40, 150) to (200, 230) in page points: the empty lower left of the paper.
draw_box "$out/e2e-fill-1-opened.png" 40 150 200 230
save_record "$work/drawn.thread"

xdotool key --clearmodifiers ctrl+shift+i
sleep 1
xdotool key --clearmodifiers ctrl+3
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Fill & Shadow\\\$" | head -1)
sleep 1.5
shot 2-panel
eval "\$(xdotool getwindowgeometry --shell \$panel)"
before=\$HEIGHT
# The fill pop-up heads the sheet, at its right; the second entry is the linear gradient.
xdotool mousemove --sync \$((X + WIDTH - 70)) \$((Y + 58)) click 1
sleep 0.7
xdotool key --clearmodifiers Down Return
sleep 1.5
shot 3-gradient
save_record "$work/gradient.thread"
eval "\$(xdotool getwindowgeometry --shell \$panel)"
[ "\$HEIGHT" -gt "\$before" ] || { echo "e2e: the panel kept its height (\$before) for the gradient"; exit 1; }
# The Shadow group ends the sheet: its check box lies 195 pixels above the panel's bottom.
xdotool mousemove --sync \$((X + 16)) \$((Y + HEIGHT - 195)) click 1
sleep 1
shot 4-shadow
eval "\$(xdotool getwindowgeometry --shell \$panel)"
python3 "$probe" white-boxes "$out/e2e-fill-4-shadow.png" \$X \$((Y + HEIGHT - 190)) \$WIDTH 190 > "$work/shadow-boxes"
save_record "$work/shadow.thread"
xdotool key --clearmodifiers ctrl+z
sleep 1
save_record "$work/undone1.thread"
xdotool key --clearmodifiers ctrl+z
sleep 1
save_record "$work/undone2.thread"
shot 5-undone
end_session
SESSION
} > "$work/session.sh"

e2e_run_session
# Angle, Distance and Blur of the shadow: whole white fields (the colour well too).
cat "$work/shadow-boxes"
[ "$(wc -l < "$work/shadow-boxes")" -ge 3 ] || { echo "e2e: the Shadow group's fields are not whole"; exit 1; }

python3 - "$probe" "$work" <<'CHECK'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)

def box(name):
    root = probe.load_record("%s/%s.thread" % (sys.argv[2], name))
    shapes = [c for page in root["Document Contents"] for c in page.get("Components", [])
              if c.get("Class ID") != "Address Panel"]
    assert len(shapes) == 1, "one drawn object expected in %s, found %d" % (name, len(shapes))
    return shapes[0]

def state(shape):
    return (shape.get("Fill Type"), "Shadow Blur Radius" in shape)

drawn, gradient, shadow, undone1, undone2 = (state(box(n)) for n in
    ("drawn", "gradient", "shadow", "undone1", "undone2"))
print("e2e: gradient/shadow drawn %s, gradient %s, shadow %s, undo %s, undo %s"
      % (drawn, gradient, shadow, undone1, undone2))
assert gradient == ("2", False) and drawn == ("0", False), "the fill pop-up gave %s" % (gradient,)
assert shadow == ("2", True), "the Shadow box gave %s" % (shadow,)
assert undone1 == gradient, "one undo did not take back the shadow alone"
assert undone2 == drawn, "a second undo did not take back the gradient"
CHECK
echo "e2e: passed; screenshots in $out"
