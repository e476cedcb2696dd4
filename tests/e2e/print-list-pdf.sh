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
e2e_need pdfinfo pdftotext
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
open_print_sheet
shot 2-sheet
lists_shot="$out/e2e-printlist-3-print-lists.png" list_shot="$out/e2e-printlist-4-three-added.png" print_list_from_sheet shift+Down shift+Down
shot 5-sheet-with-list
print_dialog "$out/e2e-printlist-6-print-dialog.png"
print_to_pdf "$work/address-labels-5163.pdf" "$out/e2e-printlist-7-printed.png"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

pdf="$work/address-labels-5163.pdf"
e2e_printed "$pdf"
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
