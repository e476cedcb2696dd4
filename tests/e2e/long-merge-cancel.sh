#!/usr/bin/env bash
# A long merge from the window, from a fresh home: 50,000 people imported from a CSV file
# (File > Import Contacts > From Text File…), all selected in the contacts pane, Ctrl+P, Next,
# ten copies in the print dialog (500,000 labels: on a machine of many cores 50,000 are printed
# in about a second, before a screenshot could show the run), Print into the PDF file it
# offers. The progress sheet appears while the run goes on (the window keeps painting), Escape
# on it cancels the run, the window says so and no file is left; once the alert is closed the
# File menu opens again.
# Usage: long-merge-cancel.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-long-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example address-labels-5163

csv="$work/people.csv"
python3 - "$csv" <<'CSV'
import sys
with open(sys.argv[1], "w") as f:
    f.write("First Name,Last Name,Street,City,State,ZIP\n")
    for n in range(50000):
        f.write("Pat,Long%05dx,%d Elm St,Springfield,IL,62701\n" % (n, n))
CSV

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-long-\$1.png"; }
shot 1-opened
import_contacts "$csv" "$out/e2e-long"
select_all_contacts "$out/e2e-long-6-imported.png"
shot 7-all-selected
open_print_sheet
sleep 1
shot 8-sheet
print_dialog "$out/e2e-long-9-print-dialog.png"
print_dialog_copies 10
shot 9-copies
xdotool key --clearmodifiers Return
# The progress sheet, titled like the document, comes while the run goes on.
progress=\$(new_window "address-labels-5163" "\$window" "\$sheet" "\$print")
xdotool windowfocus --sync "\$progress" || true
# painted ID SHOT: waits (at most 60 s) until the window ID shows on the screen, the screenshot
# SHOT then kept. Mapped is not painted: under load a window is on the screen a while before it
# draws anything, and until then its place shows the document window as it was (shot 7).
painted() {
    local gx gy gw gh share=0 end=\$((SECONDS + 60))
    read gx gy gw gh < <(eval "\$(command xdotool getwindowgeometry --shell "\$1")"; echo \$X \$Y \$WIDTH \$HEIGHT)
    while [ \$SECONDS -lt \$end ]; do
        shot "\$2"
        share=\$(python3 "\$probe" changed-share "$out/e2e-long-7-all-selected.png" "$out/e2e-long-\$2.png" \$gx \$gy \$gw \$gh)
        [ "\$share" -lt 50 ] || return 0
        sleep 0.25
    done
    echo "e2e: the window \$1 was not painted (\$share % of its place changed)"; return 1
}
# At once: on a fast machine the whole run takes a few seconds.
painted "\$progress" 10-progress
xdotool key --clearmodifiers Escape
for _ in \$(seq 1 100); do
    if ! xdotool search --onlyvisible --name "address-labels-5163" 2>/dev/null | grep -qvx "\$window"; then break; fi
    sleep 0.2
done
# The window says what became of the run ("Printing was cancelled. No PDF file was written.").
alert=
for _ in \$(seq 1 240); do
    alert=\$(xdotool search --maxdepth 1 --onlyvisible --pid \$pid 2>/dev/null |
        grep -vx -e "\$window" -e "\$sheet" -e "\$print" -e "\$progress" | head -1) && [ -n "\$alert" ] && break
    sleep 0.25
done
[ -n "\$alert" ] || { echo "e2e: no alert after the cancelled run"; exit 1; }
painted "\$alert" 11-cancelled
# The window answers again: OK closes the alert (gone when three searches in a row miss it),
# and the File menu opens.
xdotool windowfocus --sync "\$alert" || true
xdotool key --clearmodifiers Return
missed=0
for _ in \$(seq 1 240); do
    sleep 0.25
    if xdotool search --maxdepth 1 --onlyvisible --pid \$pid 2>/dev/null | grep -qx "\$alert"; then
        missed=0
    else
        missed=\$((missed + 1))
        [ \$missed -lt 3 ] || break
    fi
done
[ \$missed -ge 3 ] || { echo "e2e: the alert did not close"; exit 1; }
sleep 0.5
shot 12-window-again
xdotool mousemove --sync \$((X + 20)) \$((Y + 11)) click 1
rows=0
for _ in \$(seq 1 120); do
    sleep 0.5
    shot 13-menu-again
    rows=\$(python3 "\$probe" menu-rows "$out/e2e-long-12-window-again.png" "$out/e2e-long-13-menu-again.png" | wc -l)
    [ "\$rows" -lt 10 ] || break
done
echo "e2e: rows of the File menu opened after the run: \$rows"
[ "\$rows" -ge 10 ] || { echo "e2e: the File menu did not open after the run"; exit 1; }
xdotool key --clearmodifiers Escape
ls "$work" > "$work/files-after"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: files after the run: $(tr '\n' ' ' < "$work/files-after")"
if grep -q '\.pdf$' "$work/files-after"; then
    echo "e2e: a cancelled run left a file"; exit 1
fi
python3 - "$probe" "$out/e2e-long-10-progress.png" "$out/e2e-long-11-cancelled.png" <<'CHECK'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)
w, h, a = probe.read_ppm(sys.argv[2])
_, _, b = probe.read_ppm(sys.argv[3])
changed = sum(1 for i in range(0, len(a), 3 * 7) if a[i:i + 3] != b[i:i + 3])
print("e2e: screen points changed when the sheet went:", changed)
assert changed > 500, "the progress sheet was on the screen"
CHECK
echo "e2e: passed; screenshots in $out"
