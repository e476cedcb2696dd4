#!/usr/bin/env bash
# A folder of the user's own pictures: a folder in the private home with a sub-folder of tiny
# PNGs. Window > Import > Custom Folder opens the pictures pane on its (empty) folder page; its
# update button asks for the folder in Qt's panel (screenshot 0), "Include subfolders" is
# ticked there, the path is typed and chosen, the first picture of the sub-folder is dragged onto the paper of a copy of the #10
# envelope and saved. Python's plistlib finds the new picture beside the example's two address
# blocks, the package holds the dragged PNG and the settings keep the folder.
# Usage: picture-folder-drag.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-picture-folder-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10
pictures="$work/home/Pictures/Trip"
mkdir -p "$pictures/Day 2"
convert -size 24x18 xc:'rgb(220,40,40)' "$pictures/Day 2/boat.png"
convert -size 24x18 xc:'rgb(40,160,60)' "$pictures/Day 2/hill.png"
echo "not a picture" > "$pictures/notes.txt"

# The grid's panel colour (214, 221, 229): the grid's left edge and its top, the first row
# that is mostly that colour.
cat > "$work/grid.py" <<'PY'
import subprocess, sys
w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", sys.argv[1]]).split())
raw = subprocess.check_output(["convert", sys.argv[1], "-depth", "8", "rgb:-"])
def grid(x, y):
    i = 3 * (y * w + x)
    return abs(raw[i] - 214) < 4 and abs(raw[i + 1] - 221) < 4 and abs(raw[i + 2] - 229) < 4
for y in range(h):
    xs = [x for x in range(w // 2) if grid(x, y)]
    if len(xs) > 100:
        print(min(xs), y)
        sys.exit(0)
sys.exit("no picture grid on screen")
PY

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-picture-folder-\$1.png"; }
# Window > Import > Custom Folder: the pictures pane on its folder page.
menu_letters w i c
# The update button beside the source pop-up asks for a folder on the folder page: Qt's panel
# with "Include subfolders".
eval \$(xdotool getwindowgeometry --shell \$window)
xdotool mousemove --sync \$((X + 182)) \$((Y + 97)) click 1
panel=\$(new_window "^Choose folder" \$window)
sleep 1.5
shot 0-panel
# "Include subfolders", the box at the panel's lower left corner.
eval \$(xdotool getwindowgeometry --shell \$panel)
xdotool mousemove --sync \$((X + 17)) \$((Y + HEIGHT - 20)) click 1
sleep 0.5
shot 0-subfolders
xdotool mousemove --sync \$((X + WIDTH / 2)) \$((Y + HEIGHT - 78)) click 1
xdotool type --delay 40 "$pictures"
xdotool key Return
sleep 2
shot 1-opened
read gl gt < <(python3 "$work/grid.py" "$out/e2e-picture-folder-1-opened.png")
read left top width height < <(python3 "$probe" page-rect "$out/e2e-picture-folder-1-opened.png")
# From the first cell to the middle of the paper's lower left.
sx=\$((gl + 40)); sy=\$((gt + 40))
dx=\$((left + width / 4)); dy=\$((top + height * 3 / 4))
drag \$sx \$sy \$dx \$dy
sleep 2
shot 2-dropped
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5
python3 "$probe" record "$saved" "$work/dropped.thread"
kill \$pid
wait \$pid 2>/dev/null || true
SESSION
} > "$work/session.sh"

xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/session.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

echo "e2e: objects after the drop:"; python3 "$probe" objects "$work/dropped.thread"
python3 - "$probe" "$work/dropped.thread" "$doc" "$work/home/.config/Labelwright/Defaults.plist" \
    "$pictures" <<'CHECK'
import os, plistlib, subprocess, sys
sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
objects = probe.objects(sys.argv[2])
assert [c for c, _ in objects[:2]] == ["Address Panel", "Address Panel"], "the address blocks changed"
new = [c for c, _ in objects[2:]]
assert len(new) == 1, "one dropped object expected, not %r" % new
assert "Picture" in new[0] or "Image" in new[0], "the dropped object is %s, not a picture" % new[0]

# The picture's file inside the package: the red 24 x 18 PNG of the first cell.
root = plistlib.load(open(sys.argv[2], "rb"))
component = [c for page in root["Document Contents"] for c in page.get("Components", [])][2]
def strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, dict):
        for v in node.values():
            yield from strings(v)
    elif isinstance(node, list):
        for v in node:
            yield from strings(v)
import zipfile
with zipfile.ZipFile(sys.argv[3]) as package:
    entries = set(package.namelist())
    files = [s for s in strings(component) if s in entries]
    assert files, "the picture names no file of the package"
    picture = os.path.join(os.path.dirname(sys.argv[2]), "picture-" + files[0])
    with open(picture, "wb") as f:
        f.write(package.read(files[0]))
colour = subprocess.check_output(["convert", picture, "-format",
                                  "%w %h %[pixel:p{1,1}]", "info:"]).decode()
print("e2e: picture file", files[0], colour)
assert colour.startswith("24 18") and "220,40,40" in colour, "not the dragged picture: " + colour
settings = plistlib.load(open(sys.argv[4], "rb"))
assert settings.get("RecentCustomFolderPath") == sys.argv[5], "the folder was not kept: %r" % settings.get("RecentCustomFolderPath")
CHECK
echo "e2e: passed; screenshots in $out"
