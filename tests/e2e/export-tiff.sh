#!/usr/bin/env bash
# Exporting as a user does: open a copy of the #10 envelope, open File > Export… from the menu
# bar, choose TIFF, open Options…, set 150 dpi and the CMYK colour model, OK, Export, type the
# file's path in the file panel. tiffinfo judges the written file: CMYK (photometric
# "separated", four samples per pixel) at the page's size in pixels.
# Usage: export-tiff.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-export-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
command -v tiffinfo >/dev/null || { echo "e2e: tiffinfo is missing (scripts/setup installs it)"; exit 1; }
e2e_example envelope-10
mkdir -p "$work/out"
target="$work/out/exported.tiff"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-export-\$1.png"; }

shot 1-opened
eval "\$(xdotool getwindowgeometry --shell \$window)"
# The menu bar's first title, "File", at the window's top left.
xdotool mousemove --sync \$((X + 20)) \$((Y + 11)) click 1
sleep 1
shot 2-file-menu
rows=\$(python3 "$probe" menu-rows "$out/e2e-export-1-opened.png" "$out/e2e-export-2-file-menu.png")
echo "\$rows" > "$work/menu-rows"
# New Label, New Envelope, New Postcard, New from Assistant…, Open…, Open Recent, Close, Save,
# Save As…, Save as Template…, Export…: the eleventh row.
read ex ey < <(echo "\$rows" | sed -n 11p)
xdotool mousemove --sync \$ex \$ey
sleep 0.3
xdotool click 1
sleep 1.5
shot 3-export-dialog

# The format pop-up has the focus: T chooses TIFF; Tab to Options…, Space opens the options.
xdotool key --clearmodifiers t
sleep 0.3
xdotool key --clearmodifiers Tab space
sleep 1.5
# "Use bleeds" has the focus; the bleed controls are off, so Tab reaches the resolution, then
# the colour model.
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 50 150
xdotool key --clearmodifiers Tab c
sleep 0.5
shot 4-options
xdotool key --clearmodifiers Return
sleep 1
shot 5-export-dialog-again
# Without a window manager nothing gives the Export dialog the focus back: give it.
focus_export() {
    local w
    w=\$(xdotool search --onlyvisible --name '^Export\$' | tail -1)
    xdotool windowfocus --sync \$w
    sleep 0.3
}
focus_export
xdotool key --clearmodifiers Return
sleep 2
shot 6-file-panel
focus_export
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "$target"
xdotool key --clearmodifiers Return
for _ in \$(seq 1 150); do
    [ -f "$target" ] && break
    sleep 0.2
done
sleep 1
shot 7-exported
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

[ -f "$target" ] || { echo "e2e: nothing was exported; menu rows:"; cat "$work/menu-rows";
                      cat "$work/app.log"; exit 1; }
info=$(tiffinfo "$target")
echo "$info"
grep -q "Photometric Interpretation: separated" <<<"$info" || { echo "e2e: not CMYK"; exit 1; }
grep -q "Samples/Pixel: 4" <<<"$info" || { echo "e2e: not four samples per pixel"; exit 1; }
# The #10 envelope is 684 by 297 points: 1425 by 618 pixels at 150 dpi.
grep -q "Image Width: 1425 Image Length: 618" <<<"$info" || { echo "e2e: unexpected size"; exit 1; }
ls "$work/out" | grep -qv '^exported.tiff$' && { echo "e2e: stray files beside the export"; exit 1; }
echo "e2e: passed; screenshots in $out"
