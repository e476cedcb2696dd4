#!/usr/bin/env bash
# A custom size made where a new user starts: the assistant (fresh home, no document), its
# Labels side, "Create Custom…" on the selected product; the layout editor takes a name, a
# 60 mm by 30 mm label typed with its unit and 8 rows; OK lists it, Choose makes the document.
# A text typed on the label, Ctrl+S under a typed name. The command line exports the saved
# label to PDF: pdfinfo finds a 60 by 30 mm page and pdftotext the typed words; pdftoppm shows
# the text inside the page. Usage: assistant-create-custom-export.sh LABELWRIGHT SOURCE_DIR
# OUTPUT_DIR. Screenshots are kept in OUTPUT_DIR (e2e-custom-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfinfo pdftotext pdftoppm
doc="$work/Sixty.lwdoc"
saved="$doc"
again="$work/Again.lwdoc"

{ cat <<SESSION
$(e2e_bare_session_head custom)
SESSION
e2e_session_tools; cat <<SESSION
# A point of the assistant, from its top left corner.
at() { xdotool mousemove --sync \$((AX + \$1)) \$((AY + \$2)); }
# Replaces a field's text: a click into it, all selected, the text typed.
field() { at \$1 \$2; xdotool click 1; sleep 0.2; xdotool key --clearmodifiers ctrl+a; xdotool type --delay 20 "\$3"; }

assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\$" | head -1)
sleep 3
dismiss_welcome
eval \$(xdotool getwindowgeometry --shell \$assistant)
AX=\$X AY=\$Y
shot 1-assistant
# The Labels button of the row above the pages, then Create Custom… under the products.
at 373 22; xdotool click 1
sleep 1.5
shot 2-labels
at 85 345; xdotool click 1
sleep 1.5
shot 3-editor
# Name (it has the focus), the label's width and height with their unit, 8 rows.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Sixty by Thirty"
field 221 161 "60 mm"
xdotool key --clearmodifiers Tab
field 493 161 "30 mm"
xdotool key --clearmodifiers Tab
field 493 263 "8"
xdotool key --clearmodifiers Tab
sleep 0.5
shot 4-typed
# OK lists the layout; Choose makes the document. The editor's buttons take the place of the
# assistant's own while it is shown.
at 779 548; xdotool click 1
sleep 1.5
shot 5-listed
at 788 557; xdotool click 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 3
hide_panel
shot 6-document

# The text tool (the cell left of the box tool's light-blue icon), a click into the label,
# the words typed, Escape ends the editing.
read bx by < <(python3 "$probe" color-center "$out/e2e-custom-6-document.png" 170 190 220 80)
read left top width height < <(python3 "$probe" page-rect "$out/e2e-custom-6-document.png")
echo "\$left \$top \$width \$height" > "$work/page-rect"
xdotool mousemove --sync \$((bx - 33)) \$by click 1
sleep 0.5
xdotool mousemove --sync \$((left + width / 8)) \$((top + height / 3)) click 1
sleep 1
xdotool type --delay 60 "Sixty Thirty"
sleep 0.5
xdotool key --clearmodifiers Escape
sleep 1
shot 7-typed

xdotool key --clearmodifiers ctrl+s
sleep 2
save_as_dialog "$doc"
shot 8-saved
kill \$pid
wait \$pid 2>/dev/null || true

# The next start: the assistant's Labels side, its Recently Used tab lists the custom layout
# first; a double click makes a second document of it, saved as well.
"$app" > "$work/app2.log" 2>&1 &
pid=\$!
assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\$" | head -1)
sleep 3
dismiss_welcome
eval \$(xdotool getwindowgeometry --shell \$assistant)
AX=\$X AY=\$Y
at 373 22; xdotool click 1
sleep 1.5
at 233 89; xdotool click 1
sleep 1
shot 10-recent
at 284 120; xdotool click --repeat 2 --delay 80 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 3
hide_panel
shot 11-reused
xdotool key --clearmodifiers ctrl+s
sleep 2
save_as_dialog "$again"
shot 12-saved-again
end_session
SESSION
} > "$work/session.sh"

e2e_run_session
[ -f "$saved" ] || { echo "e2e: the document was not saved"; cat "$work/app.log"; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" LABELWRIGHT_RESOURCES="$source_dir/resources"
from_terminal "$app" export "$saved" --format pdf --out "$work/label.pdf" \
    > "$work/export.log" 2>&1 || { echo "e2e: the export failed"; cat "$work/export.log"; exit 1; }
[ -f "$again" ] || { echo "e2e: the document made from the recent layouts was not saved"; cat "$work/app2.log"; exit 1; }
from_terminal "$app" export "$again" --format pdf --out "$work/again.pdf" \
    > "$work/export.log" 2>&1 || { echo "e2e: the export of the second document failed"; cat "$work/export.log"; exit 1; }
pdfinfo "$work/label.pdf" > "$work/pdfinfo.txt"
pdfinfo "$work/again.pdf" > "$work/pdfinfo-again.txt"
cat "$work/pdfinfo.txt"
python3 - "$work/pdfinfo.txt" "$work/pdfinfo-again.txt" <<'CHECK'
import re, sys
for path in sys.argv[1:]:
    size = re.search(r"Page size:\s+([0-9.]+) x ([0-9.]+) pts", open(path).read())
    w, h = float(size.group(1)), float(size.group(2))
    # 60 by 30 mm in points, the half point of rounding allowed.
    assert abs(w - 60 / 25.4 * 72) < 0.5 and abs(h - 30 / 25.4 * 72) < 0.5, "%s: page %s x %s pts" % (path, w, h)
CHECK
pdftotext "$work/label.pdf" - | tr -s ' \n' ' ' > "$work/words.txt"
grep -q "Sixty Thirty" "$work/words.txt" || { echo "e2e: the typed words are not in the PDF:"; cat "$work/words.txt"; exit 1; }
# The words are drawn: dark pixels on the page rendered at 72 dpi.
pdftoppm -r 72 -png -singlefile "$work/label.pdf" "$out/e2e-custom-9-export"
dark=$(convert "$out/e2e-custom-9-export.png" -colorspace gray -threshold 50% -format "%[fx:round(w*h*(1-mean))]" info:)
echo "e2e: dark pixels of the exported label: $dark"
[ "$dark" -gt 30 ] || { echo "e2e: the exported label shows no text"; exit 1; }
echo "e2e: passed; a 60 x 30 mm label with its words; screenshots in $out"
