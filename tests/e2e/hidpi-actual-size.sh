#!/usr/bin/env bash
# Actual size on a HiDPI screen: a 2560 x 1600 screen with QT_SCALE_FACTOR=2 (two screen pixels
# to the program's one), a copy of the Avery 5163 labels opened, View > Actual Size (Ctrl+0). The
# label's white width in the screenshot, in the screen's pixels, is its width in inches (read
# from the document by plistlib) times the screen's dots per inch as the X server reports its
# size (xdpyinfo), within 2 %. Xvfb's RandR output, which Qt reads, always reports the size of
# a 96 dpi screen, whatever -dpi sets for the core screen: the two agree at 96 only.
# Usage: hidpi-actual-size.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-hidpi-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
command -v xdpyinfo >/dev/null || { echo "e2e: xdpyinfo is missing (scripts/setup installs x11-utils)"; exit 1; }
e2e_example address-labels-5163

{ e2e_session_head QT_SCALE_FACTOR=2; cat <<SESSION
shot() { import -window root "$out/e2e-hidpi-\$1.png"; }
xdpyinfo | sed -n 's/^ *dimensions: *//p' > "$work/dimensions"
shot 1-opened
xdotool windowfocus --sync \$window || true
sleep 0.5
xdotool key --clearmodifiers ctrl+0
sleep 2
shot 2-actual-size
kill \$pid
SESSION
} > "$work/session.sh"

xvfb-run -a -s "-screen 0 2560x1600x24 -dpi 96" bash "$work/session.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

python3 - "$probe" "$doc" "$work/dimensions" "$out/e2e-hidpi-2-actual-size.png" <<'CHECK'
import importlib.util, re, sys
found = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(found)
found.loader.exec_module(probe)
inches = float(probe.load_record(sys.argv[2])["Card Width"]) / 72.0
# "2560x1600 pixels (339x212 millimeters)"
m = re.match(r"(\d+)x(\d+) pixels \((\d+)x(\d+) millimeters\)", open(sys.argv[3]).read().strip())
assert m, "xdpyinfo gave no screen size"
dpi = int(m.group(1)) / (int(m.group(3)) / 25.4)
left, top, width, height = probe.page_rect(sys.argv[4])
expected = inches * dpi
print("e2e: the label is %d px wide at actual size; %.2f in at %.1f dpi is %.1f px"
      % (width, inches, dpi, expected))
assert abs(width - expected) <= expected * 0.02, "the label is not shown at its real size"
CHECK
echo "e2e: passed; screenshots in $out"
