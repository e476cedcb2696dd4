#!/usr/bin/env bash
# The keyboard alone, as a Linux user drives a program: a copy of the postcard is opened once
# and the program quit (Ctrl+Q), so that it is a recent document; the next run opens a copy of
# the #10 envelope, and then: Alt+F opens File, its letter R Open Recent, Down and Return open
# the postcard (its window is titled "postcard — Labelwright"); F10 and four times Right open
# Format; Escape; Ctrl+A selects the postcard's picture, Ctrl+2 shows the properties panel's
# Geometry sheet, F6 takes the keyboard into it, Tab to the width field, "300 pt", Tab, F6 back to
# the canvas, Ctrl+S; F1 opens the help window; F11 makes the postcard's window fill the
# screen and F11 again gives its size back; Ctrl+Q in the help window, the properties panel
# still open, ends the program. Python's plistlib reads the typed width back from the saved
# postcard. A window manager (openbox) runs,
# as full screen is the window manager's to grant; the script hands the focus back from the
# help window to the document window (xdotool), as a click on it would.
# Usage: keyboard-journey.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-keys-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
command -v openbox >/dev/null || { echo "e2e: openbox is missing (scripts/setup installs it)"; exit 1; }
e2e_example postcard
postcard=$doc
envelope="$work/envelope-10.lwdoc"
cp -r "$source_dir/examples/envelope-10.lwdoc" "$envelope"

cat > "$work/session.sh" <<SESSION
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb
shot() { import -window root "$out/e2e-keys-\$1.png"; }
ended() {
    for _ in \$(seq 1 100); do kill -0 \$1 2>/dev/null || return 0; sleep 0.2; done
    shot not-ended; echo "e2e: the program did not end"; exit 1
}

openbox --sm-disable > "$work/wm.log" 2>&1 &
wm=\$!
pid=
trap 'kill \$pid \$wm 2>/dev/null || true' EXIT
sleep 1

# The first run only makes the postcard a recent document.
"$app" "$postcard" > "$work/app1.log" 2>&1 &
pid=\$!
window=\$(timeout 120 xdotool search --sync --onlyvisible --name "postcard" | head -1)
sleep 2
xdotool windowfocus --sync \$window
xdotool key --clearmodifiers ctrl+q
ended \$pid

"$app" "$envelope" > "$work/app.log" 2>&1 &
pid=\$!
window=\$(timeout 120 xdotool search --sync --onlyvisible --name "envelope-10" | head -1)
sleep 3
xdotool windowfocus --sync \$window
sleep 0.5
xdotool key --clearmodifiers alt+f
sleep 1
shot 1-file-menu
# Open Recent by its letter ("Open &Recent"); its first entry is the envelope, the second the
# postcard.
xdotool key --clearmodifiers r
sleep 0.8
shot 2-open-recent
xdotool key --clearmodifiers Down Return
card=\$(timeout 60 xdotool search --sync --onlyvisible --name "^postcard" | head -1)
sleep 2
title=\$(xdotool getwindowname \$card)
[ "\$title" = "postcard — Labelwright" ] || { echo "e2e: the window is titled \"\$title\""; exit 1; }
xdotool windowfocus --sync \$card
sleep 0.5

xdotool key --clearmodifiers F10
sleep 0.5
xdotool key --clearmodifiers Right Right Right Right
sleep 0.8
shot 3-format-menu
xdotool key --clearmodifiers Escape Escape
sleep 0.5

xdotool key --clearmodifiers ctrl+a
sleep 0.5
xdotool key --clearmodifiers ctrl+2
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Geometry\\\$" | head -1)
sleep 1
xdotool key --clearmodifiers F6
sleep 1
shot 4-panel-focused
# From X past Y to the width.
xdotool key --clearmodifiers Tab Tab ctrl+a
xdotool type --delay 80 "300 pt"
xdotool key --clearmodifiers Tab
sleep 0.5
shot 5-width-typed
xdotool key --clearmodifiers F6
sleep 1
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
for _ in \$(seq 1 100); do
    if ! cmp -s "$saved" "$work/before-save"; then break; fi
    sleep 0.2
done
cmp -s "$saved" "$work/before-save" && { echo "e2e: the postcard was not saved"; exit 1; }
sleep 0.5

xdotool key --clearmodifiers F1
help=\$(timeout 30 xdotool search --sync --onlyvisible --name "Labelwright Help" | head -1)
sleep 1
shot 6-help
xdotool windowfocus --sync \$card
sleep 0.5
eval "\$(xdotool getwindowgeometry --shell \$card)"
before="\$WIDTH x \$HEIGHT"
xdotool key --clearmodifiers F11
sleep 1.5
eval "\$(xdotool getwindowgeometry --shell \$card)"
full="\$WIDTH x \$HEIGHT"
shot 7-full-screen
xdotool key --clearmodifiers F11
sleep 1.5
eval "\$(xdotool getwindowgeometry --shell \$card)"
after="\$WIDTH x \$HEIGHT"
echo "e2e: window \$before, full screen \$full, back \$after"
[ "\$full" = "1280 x 960" ] || { echo "e2e: F11 did not fill the screen"; exit 1; }
[ "\$after" = "\$before" ] || { echo "e2e: F11 again did not give the size back"; exit 1; }

xdotool windowfocus --sync \$help
sleep 0.5
xdotool key --clearmodifiers ctrl+q
ended \$pid
SESSION

e2e_run_session

python3 - "$probe" "$postcard" <<'CHECK'
import importlib.util, sys
found = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(found)
found.loader.exec_module(probe)
root = probe.load_record(sys.argv[2])
picture = root["Document Contents"][0]["Components"][0]
assert picture["Class ID"] == "Picture", picture["Class ID"]
width = probe.parse_bounds(picture["Bounds"])[2]
print("e2e: the picture's width after the keyboard edit: %g" % width)
assert abs(width - 300) < 0.01, "the typed width 300 is not saved"
CHECK
echo "e2e: passed; screenshots in $out"
