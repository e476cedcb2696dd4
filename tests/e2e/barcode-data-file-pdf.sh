#!/usr/bin/env bash
# A barcode fed from a data file, as a user sets it up: on a copy of the barcode sheet, Ctrl+A,
# a shift-click on the QR Code and Delete leave only the QR Code. Click it, open the properties
# panel on the Text sheet (Ctrl+5), choose "File" in its Input pop-up (a click, Down, Return),
# press the data file's "Choose…" button that then shows, type the path of a CSV of three
# values (in the private home) into the open panel and confirm; save. The program's print
# command merge-prints three labels to PDF; pdftoppm renders the pages and zbarimg must read
# the three values, one per label.
# Usage: barcode-data-file-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-datafile-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need zbarimg pdftoppm pdfinfo
e2e_example barcode-sheet
values="$work/home/codes.csv"
printf 'LW-DATA-001\nLW-DATA-002\nLW-DATA-003\n' > "$values"
printf 'First Name,Last Name,City\nAnn,Archer,Avon\nBen,Baker,Bath\nCora,Cole,Crewe\n' > "$work/three.csv"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-datafile-\$1.png"; }

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-datafile-1-opened.png")
# The QR Code lies at (312, 262) on the 612 by 396 point label.
scale=\$(python3 -c "print(\$width / 612)")
qx=\$(python3 -c "print(round(\$left + 330 * \$scale))"); qy=\$(python3 -c "print(round(\$top + 280 * \$scale))")
# Everything but the QR Code goes.
xdotool key --clearmodifiers ctrl+a
sleep 0.5
xdotool mousemove --sync \$qx \$qy keydown shift click 1 keyup shift
sleep 0.5
shot 1-all-but-qr
xdotool key --clearmodifiers Delete
sleep 1
xdotool mousemove --sync \$qx \$qy click 1
sleep 1
shot 1-only-qr

# Window > Inspector > Text shows the panel on that sheet. The Input pop-up is the second row
# of its Barcode group, under the barcode type; "File" follows "Value" in it.
xdotool key --clearmodifiers ctrl+5
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Text\\\$" | head -1)
sleep 1.5
shot 2-text-sheet
eval "\$(xdotool getwindowgeometry --shell \$panel)"
xdotool mousemove --sync \$((X + 100)) \$((Y + 105)) click 1
sleep 1
shot 2-input-pop-up
xdotool key --clearmodifiers Down Return
sleep 1.5
shot 2-panel
# The file name field is the panel's top white box; its "Choose…" button sits just left of it.
eval "\$(xdotool getwindowgeometry --shell \$panel)"
read fx fy < <(python3 "$probe" white-boxes "$out/e2e-datafile-2-panel.png" \$X \$Y \$WIDTH \$HEIGHT | head -1)
edge=\$(python3 - "$out/e2e-datafile-2-panel.png" \$fx \$fy <<'EDGE'
import subprocess, sys
x, y = int(sys.argv[2]), int(sys.argv[3])
raw = subprocess.run(["convert", sys.argv[1], "-crop", "%dx1+0+%d" % (x + 1, y), "rgb:-"],
                     capture_output=True, check=True).stdout
while x > 0 and raw[3 * (x - 1):3 * x] == b"\xff\xff\xff":
    x -= 1
print(x)
EDGE
)
xdotool mousemove --sync \$((edge - 40)) \$fy click 1
sleep 2
shot 3-pressed
opened=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Open\\\$" | head -1)
sleep 1.5
shot 4-open-panel
xdotool windowfocus --sync \$opened || true
xdotool type --delay 40 "$values"
sleep 0.5
xdotool key --clearmodifiers Return
sleep 1.5
shot 5-chosen

xdotool windowfocus --sync \$window
sleep 0.5
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

# The saved QR Code names the file and holds its three values.
python3 "$probe" record "$saved" "$work/saved.thread"
python3 - "$work/saved.thread" "$values" <<'CHECK'
import plistlib, sys
record = plistlib.load(open(sys.argv[1], "rb"))
qr = record["Document Contents"][0]["Components"][0]
assert qr.get("BarCodeOpenFileDataOptionsFileName") == sys.argv[2], qr.get("BarCodeOpenFileDataOptionsFileName")
assert qr.get("BarcodeDataArray") == ["LW-DATA-001", "LW-DATA-002", "LW-DATA-003"], qr.get("BarcodeDataArray")
CHECK

from_terminal "$app" print "$doc" --contacts "$work/three.csv" --pdf "$out/e2e-datafile-labels.pdf"
pdfinfo "$out/e2e-datafile-labels.pdf" | grep -E "^Pages:"
pdftoppm -r 150 -png "$out/e2e-datafile-labels.pdf" "$out/e2e-datafile-page"
: > "$work/read.txt"
for page in "$out"/e2e-datafile-page*.png; do
    zbarimg -q "$page" 2>/dev/null >> "$work/read.txt" || true
done
cat "$work/read.txt"
for value in LW-DATA-001 LW-DATA-002 LW-DATA-003; do
    grep -qxF "QR-Code:$value" "$work/read.txt" || { echo "e2e: zbarimg did not read $value"; exit 1; }
done
[ "$(wc -l < "$work/read.txt")" -eq 3 ] || { echo "e2e: expected three codes"; exit 1; }
echo "e2e: passed; screenshots in $out"
