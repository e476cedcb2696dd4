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
e2e_need pdfinfo pdftotext
e2e_example address-labels-5163

# The ten example contacts are the user's address book.
mkdir -p "$work/home/.local/share/contacts"
cp "$source_dir/examples/contacts.vcf" "$work/home/.local/share/contacts/"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-print-\$1.png"; }
shot 1-opened
open_print_sheet
shot 2-sheet
# The sheet opens on the list pop-up, whose "Edit List…" makes a new list: everyone in the
# print-lists window's table (Ctrl+A).
list_shot="$out/e2e-print-2-list-made.png" print_list_from_sheet ctrl+a
# The sheet is back on the new list: label 7 and cut lines.
xdotool key --clearmodifiers alt+s
sleep 0.3
xdotool type --delay 100 7
sleep 1
xdotool key --clearmodifiers alt+c
sleep 1.5
shot 3-sheet-set
print_dialog "$out/e2e-print-4-print-dialog.png"
print_to_pdf "$work/address-labels-5163.pdf" "$out/e2e-print-5-printed.png"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

pdf="$work/address-labels-5163.pdf"
e2e_printed "$pdf"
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
