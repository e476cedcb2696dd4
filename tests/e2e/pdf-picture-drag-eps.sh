#!/usr/bin/env bash
# A PDF picture of the user's own, placed and exported as EPS: a folder in the private home
# holds a one-page vector PDF (a green 72 x 54 point rectangle made by Ghostscript). Window >
# Import > Custom Folder, the folder typed into the panel its update button opens, the PDF
# dragged from the picture grid onto the paper of a copy of the #10 envelope (the screen then
# shows its green), File > Export… (Ctrl+Alt+E), E chooses EPS, the file's path typed in the file panel.
# Ghostscript judges the written file: an EPS of the envelope's 684 x 297 points whose page,
# rasterised, holds the picture's green.
# Usage: pdf-picture-drag-eps.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-pdf-picture-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need gs convert
e2e_example envelope-10
pictures="$work/home/Pictures/Art"
mkdir -p "$pictures" "$work/out"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dDEVICEWIDTHPOINTS=72 \
    -dDEVICEHEIGHTPOINTS=54 -dFIXEDMEDIA -sOutputFile="$pictures/square.pdf" \
    -c "0 0.6 0.2 setrgbcolor 0 0 72 54 rectfill showpage" -f
target="$work/out/exported.eps"

# count.py PNG R G B: the pixels within 6 of that colour.
cat > "$work/count.py" <<'PY'
import subprocess, sys
raw = subprocess.check_output(["convert", sys.argv[1], "-depth", "8", "rgb:-"])
r, g, b = (int(v) for v in sys.argv[2:5])
print(sum(1 for i in range(0, len(raw), 3)
          if abs(raw[i] - r) < 7 and abs(raw[i + 1] - g) < 7 and abs(raw[i + 2] - b) < 7))
PY

{ e2e_session_head; e2e_export_steps pdf-picture; cat <<SESSION

shot() { import -window root "$out/e2e-pdf-picture-\$1.png"; }
# Window > Import > Custom Folder: the pictures pane on its folder page; its update button asks
# for the folder.
menu_letters w i c
eval \$(xdotool getwindowgeometry --shell \$window)
xdotool mousemove --sync \$((X + 182)) \$((Y + 97)) click 1
panel=\$(new_window "^Choose folder" \$window)
sleep 1.5
eval \$(xdotool getwindowgeometry --shell \$panel)
xdotool mousemove --sync \$((X + WIDTH / 2)) \$((Y + HEIGHT - 78)) click 1
panel_path "^Choose folder" "$pictures"
sleep 2
shot 0-folder
read gl gt < <(python3 "$probe" grid-origin "$out/e2e-pdf-picture-0-folder.png")
drop_first_picture \$gl \$gt "$out/e2e-pdf-picture-0-folder.png"
sleep 2
xdotool windowfocus --sync \$window
sleep 0.5
shot 1-dropped

# export_eps FILE: File > Export… by its shortcut (Ctrl+Alt+E), then the dialog's EPS.
export_eps() {
    xdotool key --clearmodifiers ctrl+alt+e
    sleep 1.5
    export_in_dialog e "\$1" 2-export-dialog 3-file-panel 4-exported
}
export_eps "$target"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

# The picture was drawn on the screen (through the PDF module) before it was exported.
on_screen=$(python3 "$work/count.py" "$out/e2e-pdf-picture-1-dropped.png" 0 153 51)
echo "e2e: green pixels on the screen: $on_screen"
[ "$on_screen" -gt 300 ] || { echo "e2e: the PDF picture is not on the screen"; e2e_show_logs; exit 1; }

[ -s "$target" ] || { echo "e2e: nothing was exported"; e2e_show_logs; exit 1; }
head -c 200 "$target"; echo
head -1 "$target" | grep -q '^%!PS-Adobe-3.0 EPSF-3.0' || { echo "e2e: not an EPS"; exit 1; }
grep -q '^%%BoundingBox: 0 0 684 297' "$target" || { echo "e2e: not the envelope's size"; exit 1; }
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m \
    -sOutputFile="$work/exported.png" "$target"
in_eps=$(python3 "$work/count.py" "$work/exported.png" 0 153 51)
echo "e2e: green pixels in the EPS: $in_eps"
[ "$in_eps" -gt 300 ] || { echo "e2e: the PDF picture is not in the EPS"; exit 1; }
cp "$work/exported.png" "$out/e2e-pdf-picture-5-eps-page.png"
ls "$work/out" | grep -qv '^exported.eps$' && { echo "e2e: stray files beside the export"; exit 1; }
echo "e2e: passed; screenshots in $out"
