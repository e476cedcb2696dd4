#!/usr/bin/env bash
# Page Up and Page Down as a user meets them: open a copy of the #10 envelope, make a text with
# the text tool on the paper and type twelve lines; Page Up moves the caret up by a screenful,
# to the first line, and "Top " is typed there; Page Down moves it back to the last line and
# " end" is typed there. A click beside the text and Ctrl+S save; Python's plistlib reads the
# text back: "Top " on its first line, " end" at the end of its last, nothing typed elsewhere.
# Then a click on empty paper and four zoom-ins from the toolbar make the paper taller than the
# view, and Page Down scrolls it (the screenshots before and after differ); after a click on
# the page navigator's first thumbnail Page Up scrolls it back.
# Usage: page-keys-text-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-pagekeys-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-pagekeys-\$1.png"; }

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-pagekeys-1-opened.png")
# The box tool's icon is the only light-blue fill of the toolbar; the text tool is the cell
# before it, the zoom-in button two cells after it.
read bx by < <(python3 "$probe" color-center "$out/e2e-pagekeys-1-opened.png" 170 190 220 80)
# A text at (40, 120) in page points, left of the recipient block.
scale=\$(python3 -c "print(\$width / 684)")
x0=\$(python3 -c "print(round(\$left + 40 * \$scale))"); y0=\$(python3 -c "print(round(\$top + 120 * \$scale))")
xdotool mousemove --sync \$((bx - 33)) \$by click 1
sleep 0.5
xdotool mousemove --sync \$x0 \$y0 click 1
sleep 1
for n in 1 2 3 4 5 6 7 8 9 10 11 12; do
    xdotool type --delay 30 "line \$n"
    [ \$n -eq 12 ] || xdotool key --clearmodifiers Return
    sleep 0.2
done
sleep 1
shot 2-typed
xdotool key --clearmodifiers Prior
sleep 0.5
xdotool key --clearmodifiers Home
xdotool type --delay 60 "Top "
sleep 0.5
shot 3-top
xdotool key --clearmodifiers Next
sleep 0.5
xdotool key --clearmodifiers End
xdotool type --delay 60 " end"
sleep 0.5
shot 4-end
# A click on the empty paper at the right ends the editing; the text is saved.
xdotool mousemove --sync \$(python3 -c "print(round(\$left + 640 * \$scale), round(\$top + 280 * \$scale))") click 1
sleep 1
save_record "$work/saved.thread"

# A click on empty paper (the canvas takes the keys, nothing is selected), then four zoom-ins
# from the toolbar: the paper is taller than the view, and Page Down scrolls it.
xdotool mousemove --sync \$(python3 -c "print(round(\$left + 250 * \$scale), round(\$top + 30 * \$scale))") click 1
sleep 0.8
for z in 0 1 2 3; do
    xdotool mousemove --sync \$((bx + 66)) \$((by + z % 2)) click 1
    sleep 0.8
done
shot 5-zoomed
xdotool key --clearmodifiers Next
sleep 1
shot 6-page-down
# The page chosen in the page navigator (its first thumbnail, at the window's right edge):
# the keys stay with the canvas, and Page Up scrolls it back.
eval "\$(xdotool getwindowgeometry --shell \$window)"
xdotool mousemove --sync \$((X + WIDTH - 70)) \$((Y + 128)) click 1
sleep 1
shot 7-navigator-clicked
xdotool key --clearmodifiers Prior
sleep 1
shot 8-page-up
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 - "$probe" "$work/saved.thread" "$out" <<'CHECK'
import importlib.util, os, subprocess, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)
record, out = sys.argv[2], sys.argv[3]
texts = [s for c, s in probe.archived_strings(record) if "line 1" in s]
assert len(texts) == 1, "one typed text expected, found %r" % texts
lines = texts[0].replace("\r", "\n").split("\n")
print("e2e: the saved text:", lines)
assert len(lines) == 12, "twelve lines expected: %r" % lines
assert lines[0] == "Top line 1", "Page Up did not bring the caret to the first line: %r" % lines[0]
assert lines[11] == "line 12 end", "Page Down did not bring the caret to the last line: %r" % lines[11]
for n, line in enumerate(lines[1:11], start=2):
    assert line == "line %d" % n, "line %d changed: %r" % (n, line)
# Page Down in the zoomed view scrolled it: the two screenshots differ in the canvas.
shot = lambda name: os.path.join(out, "e2e-pagekeys-%s.png" % name)
diff = subprocess.run(["compare", "-metric", "AE", shot("5-zoomed"), shot("6-page-down"), "null:"],
                      capture_output=True, text=True)
changed = float((diff.stderr or "0").split()[0])
print("e2e: pixels changed by Page Down in the zoomed view:", changed)
assert changed > 10000, "Page Down did not scroll the zoomed view"
diff = subprocess.run(["compare", "-metric", "AE", shot("7-navigator-clicked"), shot("8-page-up"),
                       "null:"], capture_output=True, text=True)
changed = float((diff.stderr or "0").split()[0])
print("e2e: pixels changed by Page Up after a click in the page navigator:", changed)
assert changed > 10000, "Page Up did not scroll the view after a click in the page navigator"
CHECK
echo "e2e: passed; screenshots in $out"
