#!/usr/bin/env bash
# Changing the measurement unit as a user does: open a copy of the #10 envelope, open Edit >
# Preferences (Ctrl+,), move to "Measurement Units" (Alt+M), choose Points by typing its first
# letter, close the window (Ctrl+W); again for Millimeters. The rulers change at once (the
# ruler strip differs from before), and Python's plistlib finds the unit stored in the settings.
# Usage: preferences-millimetres.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-prefs-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10
settings="$work/home/.config/Labelwright/Defaults.plist"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-prefs-\$1.png"; }

# The unit a fresh home starts with follows the locale (millimetres or inches): Points first,
# then Millimeters, each chosen by its first letter in the pop-up.
units() { # units LETTER SHOT
    xdotool windowfocus --sync \$window
    xdotool key --clearmodifiers ctrl+comma
    prefs=\$(timeout 30 xdotool search --sync --onlyvisible --name "^General\\\$" | head -1)
    xdotool windowfocus --sync \$prefs
    sleep 1
    xdotool key --clearmodifiers alt+m
    sleep 0.3
    xdotool type --delay 100 "\$1"
    sleep 1
    shot \$2-preferences
    xdotool key --clearmodifiers ctrl+w
    sleep 1.5
}
units p 1
shot 1-points
units m 2
shot 3-millimetres
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 - "$probe" "$out/e2e-prefs-1-points.png" "$out/e2e-prefs-3-millimetres.png" "$settings" <<'CHECK'
import os, plistlib, sys
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
with open(sys.argv[4], "rb") as f:
    unit = plistlib.load(f).get("FTMeasurementUnits")
assert unit == 0, "the stored unit is %r, not 0 (millimetres)" % unit
# The horizontal ruler runs above the paper, across its width: its marks and numbers change;
# the paper itself does not.
left, top, width, height = probe.page_rect(sys.argv[2])
(w, h, before), (_, _, after) = probe.read_ppm(sys.argv[2]), probe.read_ppm(sys.argv[3])
def changed_rows(rows):
    found = []
    for y in rows:
        a = before[(y * w + left) * 3:(y * w + left + width) * 3]
        b = after[(y * w + left) * 3:(y * w + left + width) * 3]
        if a != b:
            found.append(y)
    return found
above = changed_rows(range(0, top))
print("e2e: rows above the paper that changed:", above)
assert len(above) >= 5, "the ruler above the paper did not change"
assert not changed_rows(range(top + 5, top + height - 5)), "the paper changed"
CHECK
echo "e2e: passed; screenshots in $out"
