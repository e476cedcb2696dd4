#!/usr/bin/env bash
# A small label made in the window whose recipient block reaches above the label, fitted by the
# command line: the program starts with a fresh home on the assistant, a double click makes an
# Avery 5160 label (2-5/8 x 1 in), Ctrl+Alt+R inserts a recipient block, the block is dragged
# up until it passes the label's top, Ctrl+S saves. "labelwright print --fit" merges the ten
# example contacts: pdftotext -bbox finds every last name inside its own label. Without --fit
# the first label's name is above the label (the drag did pass the edge).
# Usage: fit-moved-block-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-fit-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdftotext
# A fresh home starts on the assistant, with the welcome window beside it.
doc="$work/Small Labels.lwdoc"
saved="$doc"

cat > "$work/session.sh" <<SESSION
$(e2e_bare_session_head fit)

# Generous: two cores shared with the rest of the tests.
assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\$" | head -1)
sleep 3
dismiss_welcome
shot 1-assistant
read cx cy < <(python3 "\$probe" color-center "$out/e2e-fit-1-assistant.png" 69 105 237 960)
xdotool mousemove --sync \$cx \$cy click --repeat 2 --delay 80 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 3
hide_panel
eval \$(xdotool getwindowgeometry --shell \$window)
xdotool mousemove --sync \$((X + WIDTH / 2)) \$((Y + HEIGHT / 2))
shot 2-document
xdotool key --clearmodifiers ctrl+alt+r
sleep 2
shot 3-inserted
# The new block is in the middle of the label and in front: dragged up by 0.6 of the label's
# height, its first line passes the label's top.
read left top width height < <(python3 "\$probe" page-rect "$out/e2e-fit-2-document.png")
mx=\$((left + width / 2)); my=\$((top + height / 2))
drag \$mx \$my \$mx \$((my - height * 6 / 10))
sleep 1
shot 4-dragged
xdotool key --clearmodifiers ctrl+s
sleep 2
save_as_dialog "$doc"
shot 5-saved
end_session
SESSION

e2e_run_session
[ -f "$saved" ] || { echo "e2e: the document was not saved"; cat "$work/app.log"; exit 1; }

for fit in --fit --no-fit; do
    from_terminal "$app" print "$doc" --contacts "$source_dir/examples/contacts.vcf" $fit --pdf "$work/labels$fit.pdf" \
        2> "$work/print$fit.log" || { echo "e2e: print $fit failed:"; cat "$work/print$fit.log"; exit 1; }
    pdftotext -bbox "$work/labels$fit.pdf" "$work/labels$fit.html"
done
python3 "$probe" record "$saved" "$work/saved.thread"
python3 - "$source_dir/examples/contacts.vcf" "$work/saved.thread" "$work/labels--fit.html" \
    "$work/labels--no-fit.html" <<'CHECK'
import html, plistlib, re, sys
# The first word of every last name ("Johnson Jr.").
names = [n.split()[0] for n in
         re.findall(r"^N:([^;\r\n]*);", open(sys.argv[1], encoding="utf-8").read(), re.M)]
root = plistlib.load(open(sys.argv[2], "rb"))
layout = root["Predefined Layout"]
assert (layout["Manufacturer"], layout["ID"]) == ("Avery", "5160"), layout
# Avery 5160 on Letter: three columns of 2-5/8 in every 2-3/4 in from 3/16 in, ten rows of
# 1 in from 1/2 in; labels are filled a row at a time.
def cell(i):
    row, column = divmod(i, 3)
    x = 13.5 + 198.0 * column
    y = 36.0 + 72.0 * row
    return x, y, x + 189.0, y + 72.0

def boxes(path):
    words = re.findall(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>',
                       open(path, encoding="utf-8").read())
    return [(float(a), float(b), float(c), float(d), html.unescape(t)) for a, b, c, d, t in words]

def placed(path):
    found = {}
    for x0, y0, x1, y1, text in boxes(path):
        if text in names and text not in found:
            found[text] = (x0, y0, x1, y1)
    return found

fitted = placed(sys.argv[3])
missing = [n for n in names if n not in fitted]
assert not missing, "names missing from the fitted labels: %s" % missing
for i, name in enumerate(names):
    x0, y0, x1, y1 = fitted[name]
    cx0, cy0, cx1, cy1 = cell(i)
    assert cx0 <= x0 and x1 <= cx1 and cy0 <= y0 and y1 <= cy1, \
        "%s at %s is not inside label %d %s" % (name, fitted[name], i + 1, cell(i))
print("e2e: with --fit every name is inside its label")
unfitted = placed(sys.argv[4])
first = unfitted.get(names[0])
assert first is None or first[1] < cell(0)[1], \
    "without --fit the first name should pass the label's top: %s" % (first,)
print("e2e: without --fit the first name is above its label:", first)
CHECK
echo "e2e: passed; screenshots in $out"
