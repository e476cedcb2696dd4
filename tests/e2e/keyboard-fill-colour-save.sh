#!/usr/bin/env bash
# A box's fill colour set with the keyboard alone, under a window manager (openbox), from a fresh
# home: Escape closes the welcome window, Escape on the assistant (its Cancel, with no document
# open) leaves a blank label, which has the keyboard beside the properties panel; Ctrl+N makes a
# new label, Alt+I, S, E insert a rectangle (Insert >
# Smart Shape > Rectangle by the menus' letters), Ctrl+3 shows the panel's Fill & Shadow sheet,
# Ctrl+S saves the label under a name typed into the save dialog; F6 takes the keyboard into the
# panel, Tab Tab reach the fill colour well, Space opens the colour window, Alt+H its HTML field,
# "#cc2200" and Return choose the colour, F6 goes back to the document and Ctrl+S saves again.
# plistlib reads both records: the box's fill colour is the chosen one in the second and its
# opacity the same in both.
# Usage: keyboard-fill-colour-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-fill-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
command -v openbox >/dev/null || { echo "e2e: openbox is missing (scripts/setup installs it)"; exit 1; }
label="$work/box.lwdoc"

cat > "$work/session.sh" <<SESSION
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb
shot() { import -window root "$out/e2e-fill-\$1.png"; }
$(e2e_session_tools)

openbox --sm-disable > "$work/wm.log" 2>&1 &
wm=\$!
pid=
trap 'kill \$pid \$wm 2>/dev/null || true' EXIT
sleep 1
"$app" > "$work/app.log" 2>&1 &
pid=\$!
dismiss_welcome
assistant=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Assistant" | head -1)
xdotool windowfocus --sync \$assistant 2>/dev/null || true
sleep 1
shot 1-assistant
xdotool key --clearmodifiers Escape
first=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Untitled" | head -1)
sleep 3
shot 2-blank-label
# The properties panel opened beside it; the document window keeps the keyboard.
active=\$(xdotool getactivewindow)
[ "\$active" = "\$first" ] || { echo "e2e: at start the keyboard is in \$(xdotool getwindowname \$active)"; exit 1; }
xdotool key --clearmodifiers ctrl+n
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Untitled 2" | head -1)
sleep 2
xdotool windowfocus --sync \$window 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers alt+i
sleep 0.6
xdotool key --clearmodifiers s
sleep 0.6
shot 3-smart-shapes
xdotool key --clearmodifiers e
sleep 1.5
xdotool key --clearmodifiers ctrl+3
sleep 1
shot 4-rectangle
xdotool key --clearmodifiers ctrl+s
sleep 2
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$label"
sleep 0.5
shot 5-save-dialog
xdotool key --clearmodifiers Return
for _ in \$(seq 1 100); do [ -f "$label" ] && break; sleep 0.2; done
[ -f "$label" ] || { shot not-saved; echo "e2e: the label was not saved"; exit 1; }
sleep 1
cp "$label" "$work/first.lwdoc"
window=\$(timeout 30 xdotool search --sync --onlyvisible --name "^box" | head -1)
xdotool windowfocus --sync \$window 2>/dev/null || true
sleep 0.5

xdotool key --clearmodifiers F6
sleep 1
xdotool key --clearmodifiers Tab Tab
sleep 0.5
shot 6-well-focused
before=\$(xdotool search --onlyvisible --class "." | sort)
xdotool key --clearmodifiers space
sleep 1.5
colours=\$(comm -13 <(echo "\$before") <(xdotool search --onlyvisible --class "." | sort) | head -1)
[ -n "\$colours" ] || { shot no-colour-window; echo "e2e: Space on the well opened no colour window"; exit 1; }
shot 7-colour-window
xdotool key --clearmodifiers alt+h
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "#cc2200"
xdotool key --clearmodifiers Return
sleep 1
shot 8-colour-chosen
xdotool key --clearmodifiers F6
sleep 1
active=\$(xdotool getactivewindow)
[ "\$active" = "\$window" ] || { shot not-back; echo "e2e: F6 did not go back to the document (\$active)"; exit 1; }
cp "$label" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
for _ in \$(seq 1 100); do cmp -s "$label" "$work/before-save" || break; sleep 0.2; done
cmp -s "$label" "$work/before-save" && { shot not-saved-again; echo "e2e: Ctrl+S did not save"; exit 1; }
sleep 0.5
shot 9-saved
SESSION

e2e_run_session

python3 "$probe" record "$work/first.lwdoc" "$work/first.plist"
python3 "$probe" record "$label" "$work/second.plist"
python3 - "$work/first.plist" "$work/second.plist" <<'CHECK'
import plistlib, sys
def fill(path):
    root = plistlib.load(open(path, "rb"))
    boxes = [c for page in root["Document Contents"] for c in page.get("Components", [])]
    if len(boxes) != 1 or "Color" not in boxes[0]:
        sys.exit("e2e: %s holds %d objects, and no fill colour" % (path, len(boxes)))
    colour = [o for o in plistlib.loads(boxes[0]["Color"])["$objects"]
              if isinstance(o, dict) and "NSRGB" in o][0]
    return [float(v) for v in colour["NSRGB"].rstrip(b"\0").split()]
first, second = fill(sys.argv[1]), fill(sys.argv[2])
print("e2e: fill before", first, "after", second)
want = [0xcc / 255, 0x22 / 255, 0.0]
if any(abs(a - b) > 0.002 for a, b in zip(second[:3], want)):
    sys.exit("e2e: the box's fill colour is %r, not #cc2200" % second[:3])
if abs(first[3] - second[3]) > 1e-6:
    sys.exit("e2e: the opacity went from %r to %r" % (first[3], second[3]))
CHECK
echo "e2e: passed; screenshots in $out"
