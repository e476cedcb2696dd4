#!/usr/bin/env bash
# Typing and quitting at once, as a user in a hurry does: open a copy of the postcard, click
# the back side's thumbnail, double-click into the greeting, press End and type " Quokka" (the
# title shows the change mark at once), press Ctrl+Q while still typing. The program asks
# whether to save (the question in the box, the title only naming the program); Return answers
# Save. Once the program has ended, the saved document holds the typed words.
# Usage: type-quit-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-quit-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example postcard

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-quit-\$1.png"; }

shot 1-opened
# The back side: the second thumbnail of the page navigator (88 by 88 cells, 3 between).
read lx ly lw lh < <(python3 "$probe" list-box "$out/e2e-quit-1-opened.png")
xdotool mousemove --sync \$((lx + 44)) \$((ly + 44 + 91)) click 1
sleep 1.5
shot 2-back
read left top width height < <(python3 "$probe" page-rect "$out/e2e-quit-2-back.png")
# The greeting starts at (18, 18) in page points on the 432-point-wide card.
scale=\$(python3 -c "print(\$width / 432)")
x=\$(python3 -c "print(round(\$left + 40 * \$scale))"); y=\$(python3 -c "print(round(\$top + 26 * \$scale))")
xdotool mousemove --sync \$x \$y click --repeat 2 --delay 80 1
sleep 1
xdotool key --clearmodifiers End
xdotool type --delay 80 " Quokka"
sleep 1
shot 3-typed
xdotool getwindowname \$window > "$work/title-typing"

xdotool key --clearmodifiers ctrl+q
prompt=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Labelwright\\\$" | head -1)
sleep 1
shot 4-prompt
xdotool windowfocus --sync \$prompt 2>/dev/null || true
xdotool key --clearmodifiers Return
# The program ends once the document is saved.
for _ in \$(seq 1 150); do
    kill -0 \$pid 2>/dev/null || break
    sleep 0.2
done
if kill -0 \$pid 2>/dev/null; then
    shot 5-still-running
    echo "e2e: the program did not end after Save"; exit 1
fi
wait \$pid || { echo "e2e: the program ended with status \$?"; exit 1; }
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: the title while typing: $(cat "$work/title-typing")"
grep -q '^postcard\*' "$work/title-typing" || { echo "e2e: no change mark in the title while typing"; exit 1; }
python3 - "$probe" "$doc" <<'CHECK'
import importlib.util, sys
loader = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(loader)
loader.loader.exec_module(probe)
texts = [t for c, t in probe.archived_strings(sys.argv[2]) if c == "Address Text"]
print("e2e: texts of the saved postcard:", [t for t in texts if "Greetings" in t])
assert "Greetings from the hills! Quokka" in texts, "the typed words are not in the saved document"
CHECK
echo "e2e: passed; screenshots in $out"
