#!/usr/bin/env bash
# A screen reader's view: under a private session bus with the accessibility bus of at-spi2
# running, a copy of the Avery 5163 labels opens; pyatspi (atspi_controls.py) lists the
# document window's controls: every push button, tool, tab, field and list has a name. Ctrl+P
# opens the print sheet, whose controls are listed the same way; Escape closes it. The Text
# tool is pressed through its AT-SPI action and shows as chosen (checked); a click on the label
# then makes a text that is typed and saved (Ctrl+S), and plistlib finds it in the document.
# Usage: atspi-names-press.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots and the listings are kept in OUTPUT_DIR (e2e-atspi-*).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] && command -v dbus-run-session >/dev/null &&
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "e2e: at-spi2-core, dbus-run-session or python3-pyatspi is missing (scripts/setup installs them)"; exit 1; }
e2e_example address-labels-5163
atspi="/usr/bin/python3 $source_dir/tests/e2e/atspi_controls.py Labelwright"

{ e2e_session_head QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1; cat <<SESSION
shot() { import -window root "$out/e2e-atspi-\$1.png"; }
shot 1-opened
$atspi list address-labels-5163 frame > "$out/e2e-atspi-document-window.txt" ||
    { cat "$out/e2e-atspi-document-window.txt"; echo "e2e: the document window has controls without a name"; exit 1; }
tail -1 "$out/e2e-atspi-document-window.txt"

xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+p
sheet=\$(new_window "address-labels-5163" "\$window")
sleep 2
shot 2-print-sheet
$atspi list address-labels-5163 dialog > "$out/e2e-atspi-print-sheet.txt" ||
    { cat "$out/e2e-atspi-print-sheet.txt"; echo "e2e: the print sheet has controls without a name"; exit 1; }
tail -1 "$out/e2e-atspi-print-sheet.txt"
xdotool windowfocus --sync \$sheet || true
xdotool key --clearmodifiers Escape
for _ in \$(seq 1 40); do xdotool search --onlyvisible --name "address-labels-5163" | grep -qx "\$sheet" || break; sleep 0.25; done

[ "\$($atspi press "Text Tool")" = checked ] || { shot 3-not-chosen; echo "e2e: the Text tool is not chosen"; exit 1; }
sleep 0.5
shot 3-text-tool
read left top width height < <(python3 "$probe" page-rect "$out/e2e-atspi-3-text-tool.png")
xdotool mousemove --sync \$((left + width / 2)) \$((top + height * 3 / 4)) click 1
sleep 1
xdotool type --delay 60 "Spoken"
sleep 0.5
shot 4-typed
xdotool key --clearmodifiers Escape
sleep 0.5
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
kill \$pid
SESSION
} > "$work/session.sh"

cat > "$work/bus.sh" <<BUS
set -euo pipefail
"$launcher" --launch-immediately > "$work/atspi.log" 2>&1 &
sleep 1
LW_TEST_OWN_SESSION_BUS=1 bash "$work/session.sh"
BUS
xvfb-run -a -s "-screen 0 1280x960x24" dbus-run-session -- bash "$work/bus.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

python3 - "$probe" "$saved" <<'CHECK'
import sys
sys.argv.pop(0)
import importlib.util
found = importlib.util.spec_from_file_location("probe", sys.argv[0])
probe = importlib.util.module_from_spec(found)
found.loader.exec_module(probe)
strings = probe.archived_strings(sys.argv[1])
assert any("Spoken" in s for _, s in strings), "the text typed with the Text tool is not saved"
print("e2e: the text made with the Text tool is saved")
CHECK
echo "e2e: passed; screenshots in $out"
