#!/usr/bin/env bash
# Words typed in Arabic, Hebrew and with an emoji can be found in the PDF the window exports:
# with a fresh home the assistant's first blank label is made by a double click, Insert > Text
# Box makes a frame being edited, and "مرحبا بالعالم שלום office 🎉" is typed (xdotool type);
# Escape ends the editing and File > Export… writes a PDF (the shared export_pdf). pdftotext
# finds each typed word as typed (the Arabic letters in their logical order, not as the glyphs'
# shaped forms, "office" not its ligature, the emoji), and the page pdftoppm renders shows the
# emoji in colour.
# Usage: searchable-text-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-searchable-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdftotext pdftoppm
target="$work/typed.pdf"
typed='مرحبا بالعالم שלום office 🎉'

cat > "$work/session.sh" <<SESSION
$(e2e_bare_session_head searchable)
$(e2e_export_steps searchable)

assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\\\$" | head -1)
sleep 2
dismiss_welcome
eval "\$(xdotool getwindowgeometry --shell \$assistant)"
# The Labels page (the second button above the list), its first layout chosen by a double click.
xdotool mousemove --sync \$((X + 375)) \$((Y + 22)) click 1
sleep 1.5
xdotool mousemove --sync \$((X + 306)) \$((Y + 123)) click --repeat 2 --delay 80 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 2
hide_panel
xdotool windowsize --sync \$window 1200 900 || true
sleep 1.5
xdotool windowfocus --sync \$window
eval "\$(xdotool getwindowgeometry --shell \$window)"
shot 0-document

# Insert > Text Box (the ninth row of the Insert menu, the third of the bar): a frame in the
# middle of the view, edited at once.
xdotool key --clearmodifiers F10
sleep 0.5
xdotool key --clearmodifiers Right Right
sleep 0.5
for _ in \$(seq 1 8); do xdotool key --clearmodifiers Down; done
sleep 0.3
xdotool key --clearmodifiers Return
sleep 1
# Letters outside the keyboard's map are typed through a key that xdotool maps anew for each:
# slowly, so that a loaded machine has taken one mapping in before the next replaces it. xdotool
# reads its text in the locale's encoding: UTF-8 whatever locale the tests were started in.
LC_ALL=C.UTF-8 xdotool type --delay 200 '$typed'
sleep 1
shot 2-typed
xdotool key --clearmodifiers Escape
sleep 0.5
shot 3-escaped
# The window as it is before File opens: export_pdf finds the menu's rows against it.
shot 1-opened
export_pdf "$target"
end_session
SESSION

e2e_run_session
[ -f "$target" ] || { echo "e2e: the export wrote no PDF"; cat "$work/app.log"; exit 1; }
pdftotext "$target" "$work/words.txt"
echo "e2e: pdftotext reads:"; cat "$work/words.txt"
pdftoppm -r 150 -png -singlefile "$target" "$out/e2e-searchable-4-pdf"

python3 - "$work/words.txt" "$out/e2e-searchable-4-pdf.png" <<'CHECK'
import subprocess, sys
text = open(sys.argv[1], encoding="utf-8").read()
for word in ["مرحبا", "بالعالم", "שלום", "office", "🎉"]:
    assert word in text, "the exported PDF does not give back %r: %r" % (word, text)
raw = subprocess.check_output(["convert", sys.argv[2], "-depth", "8", "rgb:-"])
# The party popper's yellows and reds: pixels far from any grey.
colour = sum(1 for i in range(0, len(raw), 3)
             if max(raw[i:i + 3]) - min(raw[i:i + 3]) > 80)
print("e2e: coloured pixels on the exported page:", colour)
assert colour > 30, "the emoji does not show on the exported page"
CHECK
echo "e2e: passed; the typed words are found in the exported PDF; screenshots in $out"
