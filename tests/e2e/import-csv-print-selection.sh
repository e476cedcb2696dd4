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
e2e_need pdfinfo pdftotext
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
shot 1-opened
import_contacts "$csv" "$out/e2e-selection"
select_all_contacts "$out/e2e-selection-6-imported.png"
shot 7-all-selected
open_print_sheet
sleep 1
shot 8-sheet
print_dialog "$out/e2e-selection-9-print-dialog.png"
print_to_pdf "$work/address-labels-5163.pdf" "$out/e2e-selection-10-printed.png"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

pdf="$work/address-labels-5163.pdf"
e2e_printed "$pdf"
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
