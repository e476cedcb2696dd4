#!/usr/bin/env bash
# Printing as a user does, with no printer set up: open a copy of the Avery 5163 address labels
# with the ten example contacts as the address book, Ctrl+P; in the print sheet the list
# pop-up's "Edit List…" makes a list of all ten in the print-lists window; start at label 7 and turn cut lines on (the preview follows), Next; in the print dialog
# print to the PDF file it offers. pdfinfo counts the pages (ten labels from label 7 on a
# ten-label sheet: two) and pdftotext finds every contact's name.
# Usage: print-to-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-print-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
for tool in pdfinfo pdftotext; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)"; exit 1; }
done
e2e_example address-labels-5163

# The ten example contacts are the user's address book.
mkdir -p "$work/home/.local/share/contacts"
cp "$source_dir/examples/contacts.vcf" "$work/home/.local/share/contacts/"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-print-\$1.png"; }
# The newest visible window named like the document that is not the document window: the sheet.
other_window() {
    for _ in \$(seq 1 60); do
        for id in \$(xdotool search --onlyvisible --name "\$1" 2>/dev/null); do
            if [ "\$id" != "\$window" ]; then echo "\$id"; return 0; fi
        done
        sleep 0.5
    done
    echo "e2e: no window named \$1 appeared" >&2; return 1
}

shot 1-opened
xdotool key --clearmodifiers ctrl+p
sheet=\$(other_window "address-labels-5163")
xdotool windowfocus --sync "\$sheet" || true
sleep 2
shot 2-sheet
# The sheet opens on the list pop-up, whose last item "Edit List…" opens the print-lists window
# on a new list: everyone in its table (Ctrl+A), Add (Alt+A), OK (Alt+O).
xdotool key --clearmodifiers End
lists_window=\$(new_window "^Print List\$" "\$window" "\$sheet")
xdotool windowfocus --sync "\$lists_window" || true
sleep 2
xdotool key --clearmodifiers ctrl+a
sleep 0.5
xdotool key --clearmodifiers alt+a
sleep 1
shot 2-list-made
xdotool key --clearmodifiers alt+o
sleep 1
sheet=\$(new_window "address-labels-5163" "\$window" "\$sheet")
xdotool windowfocus --sync "\$sheet" || true
sleep 2
# The sheet is back on the new list: label 7 and cut lines.
xdotool key --clearmodifiers alt+s
sleep 0.3
xdotool type --delay 100 7
sleep 1
xdotool key --clearmodifiers alt+c
sleep 1.5
shot 3-sheet-set
xdotool key --clearmodifiers Return
dialog=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Print" | head -1)
xdotool windowfocus --sync "\$dialog" || true
sleep 2
shot 4-print-dialog
xdotool key --clearmodifiers Return
for _ in \$(seq 1 150); do
    if [ -s "$work/address-labels-5163.pdf" ]; then break; fi
    sleep 0.2
done
sleep 1
shot 5-printed
kill \$pid
wait \$pid 2>/dev/null || true
SESSION
} > "$work/session.sh"

xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/session.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

pdf="$work/address-labels-5163.pdf"
[ -s "$pdf" ] || { echo "e2e: no PDF was printed; application log:"; cat "$work/app.log"; exit 1; }
pdfinfo "$pdf" | tee "$work/pdfinfo.txt"
pdftotext "$pdf" "$work/labels.txt"
python3 - "$source_dir/examples/contacts.vcf" "$work/pdfinfo.txt" "$work/labels.txt" <<'CHECK'
import re, sys, unicodedata
names = re.findall(r"^N:([^;\r\n]*);([^;\r\n]*)", open(sys.argv[1], encoding="utf-8").read(), re.M)
info = open(sys.argv[2]).read()
# pdftotext keeps ligatures ("ﬁ"): compare compatibility forms.
text = unicodedata.normalize("NFKC", open(sys.argv[3], encoding="utf-8").read())
pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
assert pages == 2, "ten labels from label 7 on a ten-label sheet take 2 pages, not %d" % pages
missing = [f"{first} {last}" for last, first in names if last not in text or first not in text]
assert len(names) == 10 and not missing, "names missing from the PDF: %s" % missing
CHECK
echo "e2e: passed; screenshots in $out"
