#!/usr/bin/env bash
# A CSV whose header no rule knows (German column names, Latin-1) after a good import, from a
# fresh home: File > Import Contacts > From Text File… reads two people and they are kept; the
# German file's import dialog says that its first line names no known column and shows its
# title row as the header; Import with every column on "skip" is refused with a sentence and
# the dialog stays; Escape closes it. The contacts pane still shows the two people, and their
# labels printed to PDF (Ctrl+A, Ctrl+P) hold them and no "No Name" and no German title.
# Usage: import-unknown-header.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-unknown-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfinfo pdftotext
e2e_example address-labels-5163
printf 'First Name,Last Name,Street,City,State,ZIP\nPat,Keptone,1 Elm St,Springfield,IL,62701\nLee,Kepttwo,2 Elm St,Springfield,IL,62701\n' > "$work/people.csv"
cp "$source_dir/tests/data/contacts/exports/german.csv" "$work/kontakte.csv"
pdf="$work/address-labels-5163.pdf"

{ e2e_session_head; cat <<SESSION

import -window root "$out/e2e-unknown-first-1-opened.png"
import_contacts "$work/people.csv" "$out/e2e-unknown-first"

open_text_import "$work/kontakte.csv" "$out/e2e-unknown-german"
xdotool key --clearmodifiers Return
sleep 2
import -window root "$out/e2e-unknown-german-6-refused.png"
still=\$(xdotool search --onlyvisible --name "^Import\$" | head -1 || true)
[ -n "\$still" ] || { echo "e2e: the import dialog closed on an Import that gives no label"; exit 1; }
echo "\$still" > "$work/dialog-stayed"
xdotool windowfocus --sync "\$still" || true
xdotool key --clearmodifiers Escape
sleep 2
xdotool windowfocus --sync "\$window" || true
sleep 0.5
print_pane "$pdf" "$out/e2e-unknown-kept"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

[ -s "$work/dialog-stayed" ] || { echo "e2e: the dialog did not stay"; exit 1; }
e2e_printed "$pdf"
pdftotext -layout "$pdf" "$work/labels.txt"
python3 - "$work/labels.txt" <<'CHECK'
import sys
text = open(sys.argv[1], encoding="utf-8").read()
print("e2e: labels:\n" + text)
for kept in ("Pat Keptone", "1 Elm St", "Lee Kepttwo", "2 Elm St"):
    assert kept in text, "the earlier import is kept: " + kept
for gone in ("No Name", "Vorname", "Meitner", "Noether"):
    assert gone not in text, "nothing of the refused file: " + gone
CHECK
echo "e2e: passed; screenshots in $out"
