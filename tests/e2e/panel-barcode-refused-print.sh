#!/usr/bin/env bash
# An EAN-13 value as a user mistypes it: open a copy of the barcode sheet, click its EAN-13, show
# the panel (Ctrl+Shift+I) on its Text sheet (Ctrl+5), type a letter into the value field: the
# panel says what the barcode takes (the line under the sheets makes the panel taller). Then
# a short value "123" is typed and saved; Ctrl+P names the incomplete barcode in an alert that
# Return closes without printing; the command line's export of the saved file stops with the
# document error and names the barcode.
# Usage: panel-barcode-refused-print.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-refused-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example barcode-sheet

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-refused-\$1.png"; }

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-refused-1-opened.png")
# The EAN-13 lies at (162, 137) on the 612 by 396 point label.
scale=\$(python3 -c "print(\$width / 612)")
bx=\$(python3 -c "print(round(\$left + 200 * \$scale))"); by=\$(python3 -c "print(round(\$top + 165 * \$scale))")
xdotool mousemove --sync \$bx \$by click 1
sleep 1
xdotool key --clearmodifiers ctrl+shift+i
sleep 1
xdotool key --clearmodifiers ctrl+5
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Text\\\$" | head -1)
sleep 1.5
shot 2-panel
eval "\$(xdotool getwindowgeometry --shell \$panel)"
before=\$HEIGHT
read fx fy < <(python3 "$probe" widest-white-box "$out/e2e-refused-2-panel.png" \$X \$Y \$WIDTH \$HEIGHT)
xdotool mousemove --sync \$fx \$fy click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 80 "12a"
sleep 1
shot 3-refused
eval "\$(xdotool getwindowgeometry --shell \$panel)"
[ "\$HEIGHT" -gt "\$before" ] || { echo "e2e: the refusal was not shown (panel \$before -> \$HEIGHT)"; exit 1; }
xdotool type --delay 80 "3"
sleep 0.5
xdotool windowfocus --sync \$window
sleep 0.5
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5

before_windows=\$(xdotool search --onlyvisible --class "." | sort)
xdotool key --clearmodifiers ctrl+p
sleep 2
shot 4-alert
alert=\$(comm -13 <(echo "\$before_windows") <(xdotool search --onlyvisible --class "." | sort) | head -1)
[ -n "\$alert" ] || { echo "e2e: no alert before printing"; exit 1; }
xdotool windowfocus --sync \$alert 2>/dev/null || true
xdotool key --clearmodifiers Return
sleep 1.5
shot 5-closed
if xdotool search --onlyvisible --class "." | grep -qx "\$alert"; then
    echo "e2e: Return did not close the alert"; exit 1
fi
now=\$(xdotool search --onlyvisible --class "." | sort)
[ "\$now" = "\$before_windows" ] || { echo "e2e: a window opened after Cancel"; exit 1; }
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

code=0
from_terminal "$app" export "$doc" --format tiff --out "$work/label.tiff" 2> "$work/export.err" || code=$?
cat "$work/export.err"
[ "$code" -ne 0 ] || { echo "e2e: the export of an incomplete barcode exited 0"; exit 1; }
grep -q 'barcode (page 1, object [0-9]*): the value "123" is not complete' "$work/export.err" || {
    echo "e2e: the export did not name the barcode"; exit 1; }
echo "e2e: passed; screenshots in $out"
