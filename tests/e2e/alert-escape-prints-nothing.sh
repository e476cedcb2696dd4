#!/usr/bin/env bash
# Escape on the alert that names an incomplete barcode prints nothing: a copy of the barcode
# sheet, its EAN-13 clicked, the panel's Text sheet (Ctrl+Shift+I, Ctrl+5), the value "123" typed
# into its value field and saved; Ctrl+P shows the alert naming the barcode, Escape closes it,
# and no print sheet or print dialog opens and no file is printed (nothing new in the home or
# the work folder). plistlib reads the value "123" back from the saved document.
# Usage: alert-escape-prints-nothing.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-escape-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example barcode-sheet

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-escape-\$1.png"; }

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-escape-1-opened.png")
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
read fx fy < <(python3 "$probe" widest-white-box "$out/e2e-escape-2-panel.png" \$X \$Y \$WIDTH \$HEIGHT)
xdotool mousemove --sync \$fx \$fy click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 80 "123"
sleep 1
shot 3-typed
xdotool windowfocus --sync \$window
sleep 0.5
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5

find "$work" -newer "$work/before-save" -type f ! -name '*.png' ! -name '*.log' ! -name 'files-*' ! -name xdotool-error ! -path '*/runtime/*' | sort > "$work/files-before"
before_windows=\$(xdotool search --onlyvisible --class "." | sort)
xdotool key --clearmodifiers ctrl+p
sleep 2
shot 4-alert
alert=\$(comm -13 <(echo "\$before_windows") <(xdotool search --onlyvisible --class "." | sort) | head -1)
[ -n "\$alert" ] || { echo "e2e: no alert before printing"; exit 1; }
xdotool windowfocus --sync \$alert 2>/dev/null || true
xdotool key --clearmodifiers Escape
sleep 3
shot 5-escaped
if xdotool search --onlyvisible --class "." | grep -qx "\$alert"; then
    echo "e2e: Escape did not close the alert"; exit 1
fi
now=\$(xdotool search --onlyvisible --class "." | sort)
[ "\$now" = "\$before_windows" ] || { echo "e2e: a window opened after Escape on the alert"; exit 1; }
find "$work" -newer "$work/before-save" -type f ! -name '*.png' ! -name '*.log' ! -name 'files-*' ! -name xdotool-error ! -path '*/runtime/*' | sort > "$work/files-after"
cmp -s "$work/files-before" "$work/files-after" || {
    echo "e2e: files were written after Escape:"; diff "$work/files-before" "$work/files-after"; exit 1; }
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 "$probe" record "$saved" "$work/record.plist"
python3 - "$work/record.plist" <<'PY' || exit 1
import plistlib, sys
root = plistlib.load(open(sys.argv[1], "rb"))
values = [c.get("BarcodeDataValue") for page in root["Document Contents"]
          for c in page.get("Components", []) if c.get("BarcodeType") == "4"]
if values != ["123"]:
    sys.exit("e2e: the saved EAN-13 holds %r, not the typed 123" % values)
PY
ls "$work"/*.pdf "$work"/home/*.pdf 2>/dev/null && { echo "e2e: a PDF file was printed"; exit 1; }
echo "e2e: passed; screenshots in $out"
