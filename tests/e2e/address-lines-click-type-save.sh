#!/usr/bin/env bash
# Editing the lines of an address block as a user does: open a copy of the #10 envelope, click
# at the start of the recipient's street line and type "A", click the first-name line and type
# "B", click the street line again and type "C" (each click edits its own line, and the keys
# typed after it land there), then press on the first-name line and drag along it (the drag
# selects in that line and moves nothing). A click on empty paper and Ctrl+S save; Python's
# plistlib reads the block back: "CA1200 Maple Avenue" and "BEmily", the block where it was.
# Usage: address-lines-click-type-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-addrlines-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10
python3 "$probe" record "$doc" "$work/opened.thread"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-addrlines-\$1.png"; }
shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-addrlines-1-opened.png")
scale=\$(python3 -c "print(\$width / 684)")
# px X Y: the screen pixel of a page point. The recipient's lines start at x 305; the first
# name's middle is at y 151, the street's at y 174.
px() { python3 -c "print(round(\$left + \$1 * \$scale), round(\$top + \$2 * \$scale))"; }
click_type() {
    xdotool mousemove --sync \$(px 306 \$2) click 1
    sleep 1
    xdotool type --delay 80 "\$1"
    sleep 0.5
}
click_type A 174
shot 2-street
click_type B 151
shot 3-first-name
click_type C 174
shot 4-street-again
read x0 y0 < <(px 306 151); read x1 y1 < <(px 322 151)
drag \$x0 \$y0 \$x1 \$y1
sleep 0.5
shot 5-dragged
xdotool mousemove --sync \$(px 600 270) click 1
sleep 1
save_record "$work/saved.thread"
shot 6-saved
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 - "$probe" "$work/opened.thread" "$work/saved.thread" <<'CHECK'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)
import plistlib
opened, saved = sys.argv[2], sys.argv[3]
# The fields' texts are archives inside the block's own records: walk every record.
def texts(value):
    if isinstance(value, dict):
        for v in value.values():
            yield from texts(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts(v)
    elif isinstance(value, bytes) and value.startswith(b"bplist00"):
        for item in plistlib.loads(value).get("$objects", []):
            if isinstance(item, str):
                yield item
            elif isinstance(item, dict) and isinstance(item.get("NS.string"), str):
                yield item["NS.string"]
strings = list(texts(probe.load_record(saved)))
typed = [s for s in strings if "1200" in s or "Emily" in s]
print("e2e: saved strings with the typed letters:", typed)
assert "CA1200 Maple Avenue" in typed, "the street line lost a typed letter: %r" % typed
assert "BEmily" in typed, "the first-name line lost its typed letter: %r" % typed
def recipient(record):
    page = probe.load_record(record)["Document Contents"][0]
    blocks = [c for c in page.get("Components", []) if c.get("Class ID") == "Address Panel"
              and c.get("Address Panel ToFrom") == "YES"]
    assert len(blocks) == 1, "one recipient block expected"
    return probe.parse_bounds(blocks[0]["Bounds"])[:2]
before, after = recipient(opened), recipient(saved)
print("e2e: the recipient block at", before, "then", after)
assert max(abs(a - b) for a, b in zip(before, after)) < 0.5, "the drag on a line moved the block"
CHECK
echo "e2e: passed; screenshots in $out"
