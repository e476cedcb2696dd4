#!/usr/bin/env bash
# A custom address format made and used as a user does: open a copy of the #10 envelope, select
# everything (Ctrl+A: its two address blocks), open Format > Customize Address Panel…, Add a
# format, Clear the grid, drag First Name and Last Name from the palette into the first row,
# name the format, OK, Apply; save. Python's plistlib finds the format's name on the saved
# address blocks, with exactly the two fields in one row.
# Usage: address-format-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-format-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-format-\$1.png"; }
# Presses at the first point, moves there in steps and lets go at the second.
drag() {
    xdotool mousemove --sync \$1 \$2
    sleep 0.2
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --sync \$(( \$1 + (\$3 - \$1) * step / 8 )) \$(( \$2 + (\$4 - \$2) * step / 8 ))
        sleep 0.1
    done
    xdotool mouseup 1
    sleep 0.5
}

eval "\$(xdotool getwindowgeometry --shell \$window)"
# The canvas takes the selection shortcut: click the empty grey right of the page first.
xdotool mousemove --sync \$((X + WIDTH - 60)) \$((Y + HEIGHT / 2)) click 1
sleep 0.5
xdotool key --clearmodifiers ctrl+a
sleep 0.5
shot 1-selected

# The menu bar's first title, "File", then four titles right: Format.
xdotool mousemove --sync \$((X + 20)) \$((Y + 11)) click 1
sleep 0.5
xdotool key --clearmodifiers Right Right Right Right
sleep 1
shot 2-format-menu
# The menu opens with its first item, Font, highlighted. Down past Text, Image, Add Shadow,
# Bring Forward, Bring to Front, Send Backward, Send to Back, Move to Background, Align,
# Distribute, Center Horizontally, Center Vertically, Address Template, Country, Preferred
# Address and Refers To (separators are skipped) to Customize Address Panel…, the 18th item.
for _ in \$(seq 17); do xdotool key --clearmodifiers Down; sleep 0.05; done
sleep 0.3
shot 2b-customize-item
xdotool key --clearmodifiers Return
editor=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Customize Address Panel\\\$" | head -1)
sleep 1
shot 3-editor
eval "\$(xdotool getwindowgeometry --shell \$editor)"
ex=\$X; ey=\$Y
# Add… (the list face's first button).
xdotool mousemove --sync \$((ex + 58)) \$((ey + 274)) click 1
sleep 1
eval "\$(xdotool getwindowgeometry --shell \$editor)"
ex=\$X; ey=\$Y
# Clear, then the palette's First Name (4th row) and Last Name (6th row) into the grid's first
# two cells.
xdotool mousemove --sync \$((ex + 65)) \$((ey + 404)) click 1
sleep 0.5
drag \$((ex + 56)) \$((ey + 81 + 3 * 20 + 10)) \$((ex + 140 + 35)) \$((ey + 80 + 10))
drag \$((ex + 56)) \$((ey + 81 + 5 * 20 + 10)) \$((ex + 140 + 105)) \$((ey + 80 + 10))
# The name.
xdotool mousemove --sync \$((ex + 350)) \$((ey + 22)) click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 60 "Names Only"
sleep 0.5
shot 4-designed
# OK, then Apply on the list face (the new format stays selected).
xdotool mousemove --sync \$((ex + 535)) \$((ey + 404)) click 1
sleep 1
shot 5-listed
eval "\$(xdotool getwindowgeometry --shell \$editor)"
xdotool mousemove --sync \$((X + 302)) \$((Y + 274)) click 1
sleep 1.5
shot 6-applied

xdotool windowfocus --sync \$window
sleep 0.5
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5
shot 7-saved
python3 "$probe" record "$saved" "$work/saved.thread"
end_session
SESSION
} > "$work/session.sh"

xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/session.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null
    exit 1; }

python3 - "$work/saved.thread" <<'CHECK'
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    root = plistlib.load(f)
blocks = [c for page in root["Document Contents"] for c in page.get("Components", [])
          if c.get("Class ID") == "Address Panel"]
assert blocks, "no address blocks saved"
named = [b["Address Format"] for b in blocks
         if b.get("Address Format", {}).get("format ID") == "Names Only"]
print("e2e: formats saved:", [b.get("Address Format", {}).get("format ID") for b in blocks])
assert named, "no address block carries the format \"Names Only\""
for fmt in named:
    leaves = sorted((int(l["row"]), int(l["col"]), int(l["tc"])) for l in fmt.get("array", []))
    assert leaves == [(0, 0, 17), (0, 1, 18)], "the format's fields are %r" % leaves
CHECK
echo "e2e: passed; screenshots in $out"
