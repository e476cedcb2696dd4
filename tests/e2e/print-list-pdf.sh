#!/usr/bin/env bash
# Making a print list and printing it as a user does, with no printer and no print list: four
# cards in the private home's address-book folder, the Avery 5163 labels opened; Ctrl+P, and in
# the print sheet the list pop-up's last item "Edit List…" opens the print-lists window, which
# starts "Print List 1"; the first three contacts of its table (Shift+Down twice) are added
# (Alt+A) and the window confirmed (Alt+O); the sheet comes back on that list, Next, and the
# print dialog prints into the PDF file it offers. pdftotext finds the three names and not the
# fourth; plistlib reads the list from the print-list file.
# Usage: print-list-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-printlist-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
for tool in pdfinfo pdftotext; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)"; exit 1; }
done
e2e_example address-labels-5163

cards="$work/home/.local/share/contacts"
mkdir -p "$cards"
# Sorted by last name in the window: Abbott, Baxter, Carver, then Dalton (left out).
card() {
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:%s;%s;;;\r\nFN:%s %s\r\nADR;TYPE=WORK:;;%s;Springfield;IL;62701;USA\r\nEND:VCARD\r\n' \
        "$1" "$2" "$2" "$1" "$3" > "$cards/$1.vcf"
}
card Carver Cleo "3 Elm St"
card Abbott Ada "1 Oak St"
card Dalton Dirk "4 Pine St"
card Baxter Bram "2 Ash St"
lists="$work/home/.local/share/Labelwright/PrintListsDatabase.plist"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-printlist-\$1.png"; }

shot 1-opened
xdotool key --clearmodifiers ctrl+p
sheet=\$(new_window "address-labels-5163" "\$window")
xdotool windowfocus --sync "\$sheet" || true
sleep 2
shot 2-sheet
# The sheet opens on the list pop-up; its last item is "Edit List…".
xdotool key --clearmodifiers End
lists_window=\$(new_window "^Print List\$" "\$window" "\$sheet")
xdotool windowfocus --sync "\$lists_window" || true
sleep 2
shot 3-print-lists
xdotool key --clearmodifiers shift+Down shift+Down
sleep 0.5
xdotool key --clearmodifiers alt+a
sleep 1
shot 4-three-added
xdotool key --clearmodifiers alt+o
sleep 1
again=\$(new_window "address-labels-5163" "\$window" "\$sheet")
xdotool windowfocus --sync "\$again" || true
sleep 2
shot 5-sheet-with-list
xdotool key --clearmodifiers Return
dialog=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Print\$" | head -1)
xdotool windowfocus --sync "\$dialog" || true
sleep 2
shot 6-print-dialog
xdotool key --clearmodifiers Return
for _ in \$(seq 1 150); do
    if [ -s "$work/address-labels-5163.pdf" ]; then break; fi
    sleep 0.2
done
sleep 1
shot 7-printed
kill \$pid
wait \$pid 2>/dev/null || true
SESSION
} > "$work/session.sh"

xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/session.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

pdf="$work/address-labels-5163.pdf"
[ -s "$pdf" ] || { echo "e2e: no PDF was printed; application log:"; cat "$work/app.log"; exit 1; }
pdftotext "$pdf" "$work/labels.txt"
python3 - "$work/labels.txt" "$lists" <<'CHECK'
import plistlib, re, sys, unicodedata
text = unicodedata.normalize("NFKC", open(sys.argv[1], encoding="utf-8").read())
printed = [n for n in ("Ada Abbott", "Bram Baxter", "Cleo Carver", "Dirk Dalton")
           if all(part in text for part in n.split())]
print("e2e: names in the PDF:", printed)
assert printed == ["Ada Abbott", "Bram Baxter", "Cleo Carver"], "the PDF should name the three"
root = plistlib.load(open(sys.argv[2], "rb"))
stored = [(l["Name"], [re.search(rb"\nN:([^;]*);", p["personData"]).group(1).decode()
                       for p in l["Persons"]]) for l in root["PrintListArray"]]
print("e2e: stored print lists:", stored)
assert stored == [("Print List 1", ["Abbott", "Baxter", "Carver"])], stored
CHECK
echo "e2e: passed; screenshots in $out"
