#!/usr/bin/env bash
# Spelling as a user meets it: open a copy of the #10 envelope, make a text with the text tool
# in the empty lower left of the paper and type "Helo wrld" (the misspelt words get a red
# underline: screenshot), run Check Spelling (Ctrl+;), open the spelling panel, change "Helo"
# to "Hello" and "wrld" to "world" there, save (Ctrl+S). Python's plistlib reads the corrected
# text from the saved record.
# Usage: spell-check-correct-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-spell-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
[ -f /usr/share/hunspell/en_US.dic ] || { echo "e2e: hunspell-en-us is missing (scripts/setup installs it)"; exit 1; }
e2e_example envelope-10

{ e2e_session_head LANG=en_US.UTF-8; cat <<SESSION

shot() { import -window root "$out/e2e-spell-\$1.png"; }

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-spell-1-opened.png")
# The box tool's icon is the only light-blue fill of the toolbar; the text tool is the cell
# before it, one cell (33 pixels) to the left.
read bx by < <(python3 "$probe" color-center "$out/e2e-spell-1-opened.png" 170 190 220 80)
xdotool mousemove --sync \$((bx - 33)) \$by click 1
sleep 0.5
# A text at (40, 200) in page points: the empty lower left of the paper.
scale=\$(python3 -c "print(\$width / 684)")
x0=\$(python3 -c "print(round(\$left + 40 * \$scale))"); y0=\$(python3 -c "print(round(\$top + 200 * \$scale))")
xdotool mousemove --sync \$x0 \$y0 click 1
sleep 1
xdotool type --delay 80 "Helo wrld"
sleep 1.5
shot 2-typed

# Check Spelling goes on from the caret, finds nothing after it, and starts over from the
# first text of the document: "Helo" gets selected.
xdotool key --clearmodifiers ctrl+semicolon
sleep 2
shot 3-checked
# Edit > Spelling > Spelling... (Ctrl+:) shows the panel.
xdotool key --clearmodifiers ctrl+colon
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Spelling\\\$" | head -1)
sleep 1
shot 4-panel
correct() {
    xdotool windowfocus --sync \$panel 2>/dev/null || true
    field=\$(xdotool getwindowgeometry --shell \$panel | python3 -c "import sys; d=dict(l.strip().split('=') for l in sys.stdin if '=' in l); print(int(d['X'])+40, int(d['Y'])+45)")
    xdotool mousemove --sync \$field click --repeat 3 1
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 60 "\$1"
    xdotool key --clearmodifiers Return
    sleep 1.5
}
correct Hello
shot 5-hello
correct world
shot 6-world
sleep 1
xdotool windowfocus --sync \$window 2>/dev/null || true
xdotool mousemove --sync \$((left + 5)) \$((top - 3))
sleep 0.5
cp "$saved" "$work/before-save"
xdotool key --window \$window --clearmodifiers ctrl+s || xdotool key --clearmodifiers ctrl+s
for _ in \$(seq 1 100); do
    if ! cmp -s "$saved" "$work/before-save"; then break; fi
    sleep 0.2
done
sleep 0.5
shot 7-saved
python3 "$probe" record "$saved" "$work/corrected.thread"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 - "$probe" "$out/e2e-spell-1-opened.png" "$out/e2e-spell-2-typed.png" "$work/corrected.thread" <<'CHECK'
import importlib.util, sys
loader = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(loader)
loader.loader.exec_module(probe)
# The misspelt words are underlined in red on the paper while the text is typed (the toolbar's
# colour icon is red too, so only the paper counts).
left, top, width, height = probe.page_rect(sys.argv[2])
def red_on_paper(png):
    w, h, px = probe.read_ppm(png)
    count = 0
    for y in range(top, top + height):
        for x in range(left, left + width):
            i = (y * w + x) * 3
            if px[i] > 200 and px[i + 1] < 60 and px[i + 2] < 60:
                count += 1
    return count
before, typed = red_on_paper(sys.argv[2]), red_on_paper(sys.argv[3])
assert before == 0, "red on the paper before typing (%d pixels)" % before
assert typed > 10, "no red underline under the misspelt words (%d red pixels)" % typed
texts = [t for c, t in probe.archived_strings(sys.argv[4]) if c == "Address Text"]
print("e2e: texts of the saved record:", texts)
assert "Hello world" in texts, "the saved document lacks the corrected text"
assert not any("Helo" in t or "wrld" in t for t in texts), "a misspelt word is still saved"
print("e2e: the saved text reads 'Hello world'")
CHECK
echo "e2e: passed; screenshots in $out"
