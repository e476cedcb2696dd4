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
panel_path "^Choose folder" "$pictures"
sleep 2
shot 1-opened
read gl gt < <(python3 "$probe" grid-origin "$out/e2e-picture-folder-1-opened.png")
drop_first_picture \$gl \$gt "$out/e2e-picture-folder-1-opened.png"
sleep 2
shot 2-dropped
save_record "$work/dropped.thread"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: objects after the drop:"; python3 "$probe" objects "$work/dropped.thread"
python3 - "$probe" "$work/dropped.thread" "$doc" "$work/home/.config/Labelwright/Defaults.plist" \
    "$pictures" <<'CHECK'
import os, plistlib, subprocess, sys
sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
assert probe.one_dropped_picture(sys.argv[2]) == 0, probe.one_dropped_picture(sys.argv[2])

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
