#!/usr/bin/env bash
# A master page for the back of a postcard, made in the window: open a copy of the postcard,
# show its back (second thumbnail of the page navigator), choose Add Master Page from the
# navigator's master-page pop-up (the new master page serves the back and is edited at once),
# draw a box with the box tool in its lower third, save. The command line prints the back to a
# PDF file; pdftoppm renders it and the box's grey is looked for in the lower third of the card:
# the master page is turned like the landscape card, so its lower part reaches the paper.
# Usage: master-page-back-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-master-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
command -v pdftoppm >/dev/null || { echo "e2e: pdftoppm is missing (scripts/setup installs it)"; exit 1; }
e2e_example postcard

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-master-\$1.png"; }

shot 1-opened
read lx ly lw lh < <(python3 "$probe" list-box "$out/e2e-master-1-opened.png")
# The back: the second thumbnail (cells 88 high with 3 between).
xdotool mousemove --sync \$((lx + 44)) \$((ly + 44 + 91)) click 1
sleep 1
shot 2-back
# The master-page pop-up under the thumbnails; Add Master Page is its last item.
xdotool mousemove --sync \$((lx + lw / 2)) \$((ly + lh + 12)) click 1
sleep 1
shot 3-menu
xdotool key Up Return
sleep 1.5
shot 4-master
# The box tool, then a box in the lower third of the master page on show: from 10 % to 35 %
# of its width, 72 % to 90 % of its height.
read left top width height < <(python3 "$probe" page-rect "$out/e2e-master-4-master.png")
echo "e2e: master page shown at \$left,\$top, \$width x \$height"
read tx ty < <(python3 "$probe" color-center "$out/e2e-master-4-master.png" 170 190 220 80)
xdotool mousemove --sync \$tx \$ty click 1
sleep 0.3
x0=\$((left + width / 10)); y0=\$((top + height * 72 / 100))
x1=\$((left + width * 35 / 100)); y1=\$((top + height * 90 / 100))
xdotool mousemove --sync \$x0 \$y0
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --sync \$((x0 + (x1 - x0) * step / 6)) \$((y0 + (y1 - y0) * step / 6))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.7
shot 5-drawn
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5
shot 6-saved
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

from_terminal "$app" print "$doc" --side back --copies 1 --pdf "$work/back.pdf" > "$work/print.log" 2>&1 || {
    echo "e2e: printing the back failed:"; cat "$work/print.log"; exit 1; }
pdftoppm -r 72 -f 1 -l 1 -png "$work/back.pdf" "$work/back"
cp "$work"/back*.png "$out/e2e-master-7-printed.png"
convert "$out/e2e-master-7-printed.png" -depth 8 ppm:"$work/back.ppm"
python3 - "$work/back.ppm" <<'CHECK'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
w, h, px = int(parts[1]), int(parts[2]), parts[4]
def grey(x, y):
    i = (y * w + x) * 3
    r, g, b = px[i], px[i + 1], px[i + 2]
    return max(r, g, b) - min(r, g, b) < 12 and 60 < r < 200
# The card as printed: 6 by 4 inches at 72 dots per inch, landscape.
print("e2e: printed page %d x %d" % (w, h))
assert w > h, "the back prints upright: %d x %d" % (w, h)
# The middle of the drawn box: 22 % across, 81 % down.
cx, cy = w * 22 // 100, h * 81 // 100
inside = sum(grey(x, y) for x in range(cx - 10, cx + 10) for y in range(cy - 5, cy + 5))
print("e2e: %d of 200 pixels round (%d, %d) are the box's grey" % (inside, cx, cy))
assert inside > 180, "the master page's box does not print on the back"
# Nothing of it above the lower third.
above = sum(grey(x, y) for x in range(cx - 10, cx + 10) for y in range(h // 3, h // 2))
assert above < 20, "grey above the box: %d" % above
CHECK
echo "e2e: passed; screenshots in $out"
