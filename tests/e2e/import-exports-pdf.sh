#!/usr/bin/env bash
# Contacts as Google and Apple export them, from a fresh home: File > Import Contacts > From
# Text File… reads a Google Contacts CSV of the newer header (Return in the import dialog), the
# contacts pane shows its people, Ctrl+A and Ctrl+P print them into the PDF file the print
# dialog offers; then From vCard File… reads an Apple vCard whose first card marks its home
# address preferred, and its people are printed the same way. pdftotext finds on the first
# labels the streets, their second lines and the states of the CSV (never its "Work"/"Home"
# labels as a street), on the second the preferred home address and not the work one.
# Usage: import-exports-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-exports-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfinfo pdftotext
e2e_example address-labels-5163
cp "$source_dir/tests/data/contacts/exports/google-new.csv" "$work/contacts.csv"
cp "$source_dir/tests/data/contacts/exports/apple.vcf" "$work/contacts.vcf"
pdf="$work/address-labels-5163.pdf"

{ e2e_session_head; cat <<SESSION

import -window root "$out/e2e-exports-google-1-opened.png"
import_contacts "$work/contacts.csv" "$out/e2e-exports-google"
print_pane "$pdf" "$out/e2e-exports-google"
mv "$pdf" "$work/google.pdf"

import_vcards "$work/contacts.vcf" "$out/e2e-exports-apple"
print_pane "$pdf" "$out/e2e-exports-apple"
mv "$pdf" "$work/apple.pdf"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

for f in google apple; do
    [ -s "$work/$f.pdf" ] || { echo "e2e: no PDF of the $f contacts; application log:"; cat "$work/app.log"; exit 1; }
    pdftotext -layout "$work/$f.pdf" "$work/$f.txt"
done
python3 - "$work/google.txt" "$work/apple.txt" <<'CHECK'
import re, sys, unicodedata
# Ligatures ("ﬁ") come out of the PDF's text as one character.
google = unicodedata.normalize("NFKC", open(sys.argv[1], encoding="utf-8").read())
apple = unicodedata.normalize("NFKC", open(sys.argv[2], encoding="utf-8").read())
print("e2e: Google labels:\n" + google)
print("e2e: Apple labels:\n" + apple)
for text in ("Ada Lovelace", "12 St James's Square", "Floor 2", "London", "SW1Y 4JH",
             "Grace Hopper", "100 Harbor Dr", "Suite 5", "San Diego", "CA", "92101",
             "Alan Turing", "Mary Jackson", "5 Poquoson Ave"):
    assert text in google, "the Google labels show " + text
assert not re.search(r"^\s*(Work|Home)\s*$", google, re.M), "a label word printed as a street"
for text in ("Rosalind Franklin", "22 Drayton Gardens", "SW10 9RY", "Example Labs",
             "1 Infinite Loop", "Building 4", "Cupertino", "CA"):
    assert text in apple, "the Apple labels show " + text
assert "Strand" not in apple, "the preferred home address, not the work one"
CHECK
echo "e2e: passed; screenshots in $out"
