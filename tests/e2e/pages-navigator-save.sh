#!/usr/bin/env bash
# Working with pages as a user does: open a copy of the postcard (front and back), add a page
# from the page navigator's context menu, drag the new page's thumbnail above the first one,
# save (Ctrl+S). Python's plistlib reads the page order of the saved record: the new empty page
# first, then the front (one object) and the back (three objects).
# Usage: pages-navigator-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-pages-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example postcard

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-pages-\$1.png"; }
cell() { # the centre of thumbnail cell \$1 (88 by 88 with 3 between)
    echo \$((lx + 44)) \$((ly + 44 + 91 * \$1))
}

shot 1-opened
read lx ly lw lh < <(python3 "$probe" list-box "$out/e2e-pages-1-opened.png")
echo "e2e: thumbnail list at \$lx,\$ly size \$lw x \$lh"

# Add a page: the list's context menu, its first item.
read cx cy < <(cell 1)
xdotool mousemove --sync \$cx \$cy click 3
sleep 1
shot 2-menu
xdotool key Down Return
sleep 1.5
shot 3-added

# Drag the third thumbnail above the first.
read fx fy < <(cell 2)
xdotool mousemove --sync \$fx \$fy
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10 11 12; do
    xdotool mousemove --sync \$fx \$((fy - (fy - ly - 4) * step / 12))
    sleep 0.15
done
sleep 0.5
shot 4-dragging
xdotool mouseup 1
sleep 1.5
shot 5-moved

cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
for _ in \$(seq 1 100); do
    if ! cmp -s "$saved" "$work/before-save"; then break; fi
    sleep 0.2
done
sleep 0.5
shot 6-saved
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: pages of the saved postcard (objects, background objects, comment):"
python3 "$probe" pages "$saved"
python3 "$probe" record "$saved" "$work/saved.thread"
python3 - "$probe" "$work/saved.thread" <<'CHECK'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)
pages = [p[:2] for p in probe.pages(sys.argv[2])]
assert len(pages) == 3, "a page should have been added: %d pages" % len(pages)
assert pages == [(0, 0), (1, 0), (3, 0)], "the new page should lead the front and back: %s" % pages
CHECK
echo "e2e: passed; screenshots in $out"
