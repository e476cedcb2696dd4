#!/usr/bin/env bash
# A collage as a user makes one: open a copy of the address label, Insert > Image > Collage…,
# a grid of five pictures, "Add Pictures…" with five picture files typed into the open panel,
# "Place on Label". Then the tests' image-effects plug-in (installed into the private home's
# plug-in folder, as a user installs one) by a double click on the purple picture: it turns inverted on screen; save; undo
# brings the purple back. Python's plistlib finds the five pictures beside the label's address
# block, inside the label, in two rows. Usage: collage-five.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR PLUGIN
# Screenshots are kept in OUTPUT_DIR (e2e-collage-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
plugin=$4
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example address-labels-5163
mkdir -p "$work/home/.local/share/Labelwright/plugins"
cp "$plugin" "$work/home/.local/share/Labelwright/plugins/"

files=""
for colour in red green blue orange purple; do
    convert -size 160x120 "xc:$colour" "$work/$colour.png"
    files="$files \"$work/$colour.png\""
done

# spot.py PNG R G B: the mean place and number of the pixels of exactly that colour.
cat > "$work/spot.py" <<'PY'
import subprocess, sys
w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", sys.argv[1]]).split())
raw = subprocess.check_output(["convert", sys.argv[1], "-depth", "8", "rgb:-"])
want = bytes(int(v) for v in sys.argv[2:5])
xs, ys = [], []
for i in range(0, len(raw), 3):
    if raw[i:i + 3] == want:
        xs.append((i // 3) % w)
        ys.append((i // 3) // w)
print(sum(xs) // max(1, len(xs)), sum(ys) // max(1, len(ys)), len(xs))
PY

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-collage-\$1.png"; }
# Without a window manager nothing gives a new window the focus: give it.
focus_named() {
    local w
    w=\$(timeout 30 xdotool search --sync --onlyvisible --name "\$1" | tail -1)
    xdotool windowfocus --sync \$w
    sleep 0.5
}

shot 1-opened
eval "\$(xdotool getwindowgeometry --shell \$window)"
# The menu bar's first title, "File", then two titles to the right: Insert.
xdotool mousemove --sync \$((X + 20)) \$((Y + 11)) click 1
sleep 1
xdotool key --clearmodifiers Right Right
sleep 1
shot 2-insert-menu
rows=\$(python3 "$probe" menu-rows "$out/e2e-collage-1-opened.png" "$out/e2e-collage-2-insert-menu.png")
echo "\$rows" > "$work/menu-rows"
# Image, Smart Shape, Google Maps… and Date & Time… end the menu: Image is the fourth row
# from the bottom (the rows under a highlighted first item may be missed at the top).
# Collage… is the last item of its submenu.
read ix iy < <(echo "\$rows" | tail -4 | head -1)
# A menu opened from the keyboard takes the mouse only once it has really moved.
xdotool mousemove --sync \$((ix + 30)) \$((iy + 3))
sleep 0.3
xdotool mousemove --sync \$ix \$iy click 1
sleep 1.5
# The submenu opens level with Image, to the right: its first row, then up (round) to the last.
xdotool mousemove --sync \$((ix + 150)) \$iy
sleep 0.3
xdotool mousemove --sync \$((ix + 200)) \$iy
sleep 0.5
xdotool key --clearmodifiers Up
sleep 0.5
shot 3-image-menu
xdotool key --clearmodifiers Return
sleep 2
focus_named '^Collage\$'
shot 4-collage

# The type pop-up has the focus (Grid); Tab to the count slider, one step up: five pictures.
xdotool key --clearmodifiers Tab Right
sleep 0.5
# Spacing slider, orientation, Scramble, Add Pictures…
xdotool key --clearmodifiers Tab Right Right Right Right Right Tab Tab Tab
sleep 0.3
shot 5-grid-five
xdotool key --clearmodifiers space
sleep 2
shot 6-open-panel
xdotool type --delay 20 '$files'
sleep 0.3
xdotool key --clearmodifiers Return
sleep 2
focus_named '^Collage\$'
shot 7-pictures-added
# Add Pictures…, Clear, Place on Label.
xdotool key --clearmodifiers Tab Tab
sleep 0.3
xdotool key --clearmodifiers space
sleep 2
shot 8-placed
xdotool key --clearmodifiers Escape
sleep 1
xdotool windowfocus --sync \$window
sleep 0.5
shot 9-collage
# A double click on the purple picture applies the plug-in's effect (inverted: 127, 255, 127).
read px py pn < <(python3 "$work/spot.py" "$out/e2e-collage-9-collage.png" 128 0 128)
echo "\$pn" > "$work/purple-before"
xdotool mousemove --sync \$px \$py click --repeat 2 --delay 80 1
sleep 2
shot 10-effect
python3 "$work/spot.py" "$out/e2e-collage-10-effect.png" 127 255 127 > "$work/inverted"
python3 "$work/spot.py" "$out/e2e-collage-10-effect.png" 128 0 128 > "$work/purple-effect"
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5
shot 11-saved
python3 "$probe" record "$saved" "$work/collage.thread"
xdotool key --clearmodifiers ctrl+z
sleep 1.5
shot 12-undone
python3 "$work/spot.py" "$out/e2e-collage-12-undone.png" 127 255 127 > "$work/inverted-undone"
python3 "$work/spot.py" "$out/e2e-collage-12-undone.png" 128 0 128 > "$work/purple-undone"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: purple pixels before, after the effect, after undo; inverted after the effect, after undo:"
cat "$work/purple-before" "$work/purple-effect" "$work/purple-undone" "$work/inverted" "$work/inverted-undone"
purple=$(cat "$work/purple-before")
[ "$purple" -gt 1000 ] || { echo "e2e: no purple picture on screen"; exit 1; }
[ "$(cut -d' ' -f3 "$work/inverted")" -gt $((purple / 2)) ] || { echo "e2e: the effect did not show"; exit 1; }
[ "$(cut -d' ' -f3 "$work/purple-effect")" -lt $((purple / 4)) ] || { echo "e2e: the purple stayed"; exit 1; }
[ "$(cut -d' ' -f3 "$work/purple-undone")" -gt $((purple / 2)) ] || { echo "e2e: undo did not bring the purple back"; exit 1; }
[ "$(cut -d' ' -f3 "$work/inverted-undone")" -lt $((purple / 4)) ] || { echo "e2e: the effect stayed after undo"; exit 1; }
echo "e2e: objects after placing the collage:"; python3 "$probe" objects "$work/collage.thread"
python3 "$probe" record "$source_dir/examples/address-labels-5163.lwdoc" "$work/example.thread"
python3 - "$probe" "$work/collage.thread" "$work/example.thread" <<'CHECK'
import os, sys
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
objects = probe.objects(sys.argv[2])
before = probe.objects(sys.argv[3])
assert [c for c, _ in objects[:len(before)]] == [c for c, _ in before], "the label's own objects changed"
pictures = [probe.parse_bounds(b) for c, b in objects if "Picture" in c or "Image" in c]
assert len(pictures) == 5, "five pictures expected, not %d: %r" % (len(pictures), objects)
rows = sorted({round(y + h / 2) for x, y, w, h in pictures})
assert len(rows) == 2, "the grid of five has two rows, not %r" % rows
for x, y, w, h in pictures:
    assert w > 10 and h > 10 and x >= 0 and y >= 0, "a picture outside the label: %r" % ((x, y, w, h),)
CHECK
echo "e2e: passed; screenshots in $out"
