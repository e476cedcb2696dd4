#!/usr/bin/env bash
# A long text as a user makes one: open a copy of the #10 envelope, Insert > Text Box, paste a
# page of 5,000 words from the clipboard (Ctrl+V) at 100 %, go to the start (Ctrl+Home) and type a
# misspelt word there (screenshot); once typing has paused, the word gets its red underline
# (screenshot). A click beside the frame ends the
# editing, Ctrl+S saves; Python's plistlib reads the whole text back, the typed word first.
# Usage: long-text-type-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-long-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
[ -f /usr/share/hunspell/en_US.dic ] || { echo "e2e: hunspell-en-us is missing (scripts/setup installs it)"; exit 1; }
command -v xclip >/dev/null || { echo "e2e: xclip is missing (scripts/setup installs it)"; exit 1; }
e2e_example envelope-10
# A page of prose: 50 paragraphs of 100 words, every word in the dictionary.
python3 - "$work/page.txt" <<'WORDS'
import sys
words = ("the people of this world make good work when they have time and come back here "
         "after years of life").split()
paragraphs = [" ".join(words[(p + i) % len(words)] for i in range(100)).capitalize() + "."
              for p in range(50)]
open(sys.argv[1], "w").write("\n".join(paragraphs))
WORDS

{ e2e_session_head LANG=en_US.UTF-8; cat <<SESSION
shot() { import -window root "$out/e2e-long-\$1.png"; }
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+0
sleep 1
shot 1-opened
# Insert > Text Box: the ninth item of the third menu.
xdotool key --clearmodifiers F10
sleep 0.5
xdotool key --clearmodifiers Right Right
sleep 0.5
for _ in 2 3 4 5 6 7 8 9; do xdotool key --clearmodifiers Down; done
xdotool key --clearmodifiers Return
sleep 1
xclip -selection clipboard -i "$work/page.txt"
sleep 0.5
xdotool key --clearmodifiers ctrl+v
sleep 2
shot 2-pasted
xdotool key --clearmodifiers ctrl+Home
xdotool type --delay 40 "Wrold "
shot 3-typed
sleep 2
shot 4-marked
read left top width height < <(python3 "\$probe" page-rect "$out/e2e-long-1-opened.png")
xdotool mousemove --sync \$((left + 20)) \$((top + height - 20)) click 1
sleep 1
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5
shot 5-saved
python3 "\$probe" record "$saved" "$work/saved.thread"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 - "$probe" "$out" "$work/saved.thread" "$work/page.txt" <<'CHECK'
import importlib.util, sys
loader = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(loader)
loader.loader.exec_module(probe)
shots = sys.argv[2] + "/e2e-long-"
left, top, width, height = probe.page_rect(shots + "1-opened.png")
def red_on_paper(png):
    w, h, px = probe.read_ppm(png)
    count = 0
    for y in range(top, top + height):
        for x in range(left, left + width):
            i = (y * w + x) * 3
            if px[i] > 200 and px[i + 1] < 60 and px[i + 2] < 60:
                count += 1
    return count
pasted, marked = red_on_paper(shots + "2-pasted.png"), red_on_paper(shots + "4-marked.png")
print("e2e: red pixels on the paper after the paste: %d, after the typed slip: %d" % (pasted, marked))
# The frame's overflow marker is red too: the slip's underline is what the typing added.
assert marked > pasted + 10, "the typed slip got no red underline"
page = open(sys.argv[4]).read()
texts = [t for c, t in probe.archived_strings(sys.argv[3]) if t.startswith("Wrold ")]
assert texts, "the saved document lacks the typed text"
saved = texts[0].replace("\r\n", "\n").replace("\r", "\n")
assert saved == "Wrold " + page, "the saved text is not the pasted page with the typed word"
print("e2e: the saved text holds the typed word and all %d words of the page" % len(page.split()))
CHECK
echo "e2e: passed; screenshots in $out"
