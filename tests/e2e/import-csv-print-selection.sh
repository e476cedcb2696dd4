#!/usr/bin/env bash
# A mail merge as a new user makes it, from a fresh home: File > Import Contacts > From Text
# File… reads a CSV file of 200 people (typed into the open panel, Return in the import
# dialog); the contacts pane turns to "Text File"; a click in its table and Ctrl+A select all
# of them; Ctrl+P opens the print sheet on them, and the print dialog prints into the PDF file
# it offers. pdftotext finds the 200 labels in the file's order and no one else; the temporary
# print list is gone from the print-list file afterwards.
# Usage: import-csv-print-selection.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-selection-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
for tool in pdfinfo pdftotext; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)"; exit 1; }
done
e2e_example address-labels-5163

# The user's own file: numbered from 200 down, so that no sort could give the file's order.
csv="$work/people.csv"
{
    echo "First Name,Last Name,Street,City,State,ZIP"
    for n in $(seq 200 -1 1); do
        printf 'Pat,Lw%03dx,%d Elm St,Springfield,IL,62701\n' "$n" "$n"
    done
} > "$csv"
lists="$work/home/.local/share/Labelwright/PrintListsDatabase.plist"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-selection-\$1.png"; }
# The newest visible window named like \$1 that is not one of the windows given after it.
new_window() {
    local name=\$1; shift
    for _ in \$(seq 1 60); do
        for id in \$(xdotool search --onlyvisible --name "\$name" 2>/dev/null); do
            case " \$* " in *" \$id "*) ;; *) echo "\$id"; return 0 ;; esac
        done
        sleep 0.5
    done
    echo "e2e: no window named \$name appeared" >&2; return 1
}

shot 1-opened
eval "\$(xdotool getwindowgeometry --shell \$window)"
xdotool mousemove --sync \$((X + 20)) \$((Y + 11)) click 1
sleep 1
shot 2-file-menu
# Import Contacts is the seventh row from the bottom of the File menu (above Change Layout…,
# Update Linked Data, Calibrate Printer…, Merge Printing…, Print… and Quit).
read ix iy < <(python3 "$probe" menu-rows "$out/e2e-selection-1-opened.png" "$out/e2e-selection-2-file-menu.png" | tail -7 | head -1)
xdotool mousemove --sync \$((ix + 30)) \$((iy + 3))
sleep 0.3
xdotool mousemove --sync \$ix \$iy click 1
sleep 1
# The submenu opened by the click takes the keys: its first item, From Text File…
xdotool key --clearmodifiers Down
sleep 0.5
shot 3-import-menu
xdotool key --clearmodifiers Return
panel=\$(new_window "^Open" "\$window")
xdotool windowfocus --sync "\$panel" || true
sleep 1
xdotool type --delay 10 "$csv"
sleep 0.3
shot 4-open-panel
xdotool key --clearmodifiers Return
dialog=\$(new_window "^Import\$" "\$window")
xdotool windowfocus --sync "\$dialog" || true
sleep 1
shot 5-import-dialog
xdotool key --clearmodifiers Return
sleep 3
xdotool windowfocus --sync "\$window" || true
sleep 0.5
shot 6-imported
read lx ly lw lh < <(python3 - "$probe" "$out/e2e-selection-6-imported.png" <<'BOX'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)
width, height, px = probe.read_ppm(sys.argv[2])
xs, ys = [], []
for y in range(height):
    for x in range(width // 2):
        i = (y * width + x) * 3
        if (px[i], px[i + 1], px[i + 2]) == (212, 219, 228):
            xs.append(x)
            ys.append(y)
if not xs:
    raise SystemExit("no contact list on the screen")
print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
BOX
)
xdotool mousemove --sync \$((lx + 40)) \$((ly + 8)) click 1
sleep 0.5
xdotool key --clearmodifiers ctrl+a
sleep 1
shot 7-all-selected
xdotool key --clearmodifiers ctrl+p
sheet=\$(new_window "address-labels-5163" "\$window")
xdotool windowfocus --sync "\$sheet" || true
sleep 3
shot 8-sheet
xdotool key --clearmodifiers Return
print=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Print\$" | head -1)
xdotool windowfocus --sync "\$print" || true
sleep 2
shot 9-print-dialog
xdotool key --clearmodifiers Return
pdf="$work/address-labels-5163.pdf"
for _ in \$(seq 1 300); do
    if [ -s "\$pdf" ] && pdfinfo "\$pdf" >/dev/null 2>&1; then break; fi
    sleep 0.2
done
sleep 1
shot 10-printed
kill \$pid
wait \$pid 2>/dev/null || true
SESSION
} > "$work/session.sh"

xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/session.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

pdf="$work/address-labels-5163.pdf"
[ -s "$pdf" ] || { echo "e2e: no PDF was printed; application log:"; cat "$work/app.log"; exit 1; }
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
echo "e2e: $pages pages"
[ "$pages" = 20 ] || { echo "e2e: 200 labels of 10 a sheet are 20 pages, not $pages"; exit 1; }
pdftotext -layout "$pdf" "$work/labels.txt"
python3 - "$work/labels.txt" "$lists" <<'CHECK'
import os, plistlib, re, sys
text = open(sys.argv[1], encoding="utf-8").read()
found = [int(n) for n in re.findall(r"Lw(\d{3})x", text)]
print("e2e: labels in the PDF:", len(found), "first", found[:4], "last", found[-4:])
assert found == list(range(200, 0, -1)), "the 200 labels in the file's order, each once"
names = set(re.findall(r"Pat\s+(\S+)", text))
assert all(re.fullmatch(r"Lw\d{3}x", n) for n in names), names
if os.path.exists(sys.argv[2]):
    root = plistlib.load(open(sys.argv[2], "rb"))
    left = [l["Name"] for l in root.get("PrintListArray", [])]
    print("e2e: print lists afterwards:", left)
    assert left == [], "the temporary list is dropped after printing"
CHECK
echo "e2e: passed; screenshots in $out"
