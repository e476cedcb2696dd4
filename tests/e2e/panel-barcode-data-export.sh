#!/usr/bin/env bash
# The Text sheet of the properties panel as a user drives it: open a copy of the barcode sheet,
# click its QR Code, open the panel on the Text sheet (Window > Show Inspector, Ctrl+Shift+I),
# type new data into the barcode's value field, save. The program's command-line export turns
# the saved label into a TIFF, and zbarimg must read the typed data from it.
# Usage: panel-barcode-data-export.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-barcode-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
command -v zbarimg >/dev/null || { echo "e2e: zbarimg is missing (scripts/setup installs it)"; exit 1; }
e2e_example barcode-sheet
typed="Typed in the panel 42"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-barcode-\$1.png"; }

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-barcode-1-opened.png")
# The QR Code lies at (312, 262) on the 612 by 396 point label.
scale=\$(python3 -c "print(\$width / 612)")
qx=\$(python3 -c "print(round(\$left + 330 * \$scale))"); qy=\$(python3 -c "print(round(\$top + 280 * \$scale))")
xdotool mousemove --sync \$qx \$qy click 1
sleep 1

# Window > Inspector > Text shows the panel on that sheet.
xdotool key --clearmodifiers ctrl+5
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Text\\\$" | head -1)
sleep 1.5
shot 2-panel
eval "\$(xdotool getwindowgeometry --shell \$panel)"
read fx fy < <(python3 "$probe" widest-white-box "$out/e2e-barcode-2-panel.png" \$X \$Y \$WIDTH \$HEIGHT)
xdotool mousemove --sync \$fx \$fy click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 60 "$typed"
sleep 1
shot 3-typed

xdotool windowfocus --sync \$window
sleep 0.5
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5
shot 4-saved
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

from_terminal "$app" export "$doc" --format tiff --out "$out/e2e-barcode-label.tiff" --dpi 300 2>/dev/null
tiffinfo "$out/e2e-barcode-label.tiff" 2>/dev/null | grep -q "Image Width" || {
    echo "e2e: the export wrote no TIFF"; exit 1; }
zbarimg -q "$out/e2e-barcode-label.tiff" 2>/dev/null > "$work/read.txt" || true
cat "$work/read.txt"
grep -qxF "QR-Code:$typed" "$work/read.txt" || { echo "e2e: zbarimg did not read the typed data"; exit 1; }
# The other barcodes of the sheet are untouched.
grep -qxF "CODE-39:LW-2026" "$work/read.txt" || { echo "e2e: another barcode changed"; exit 1; }
echo "e2e: passed; screenshots in $out"
