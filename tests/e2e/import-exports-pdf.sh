#!/usr/bin/env bash
# Contacts as Google and Apple export them, from a fresh home: File > Import Contacts > From
# Text File… reads a Google Contacts CSV of the newer header (Return in the import dialog), the
# contacts pane shows its people, Ctrl+A and Ctrl+P print them into the PDF file the print
# dialog offers; then From vCard File… reads an Apple vCard whose first card marks its home
# address preferred, and its people are printed the same way, then an Android phone's vCard
# (2.1, quoted-printable Shift_JIS) of a Japanese name, whose card with only a phone number an
# alert names (Return closes it). pdftotext finds on the first labels the
# streets, their second lines and the states of the CSV (never its "Work"/"Home" labels as a
# street), on the second the preferred home address and not the work one, on the third the
# name family name first without a space; pdftoppm shows no postal barcode on the label of the
# CSV's person who has no address.
# Usage: import-exports-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-exports-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfinfo pdftotext pdftoppm
e2e_example address-labels-5163
cp "$source_dir/tests/data/contacts/exports/google-new.csv" "$work/contacts.csv"
cp "$source_dir/tests/data/contacts/exports/apple.vcf" "$work/contacts.vcf"
cp "$source_dir/tests/data/contacts/exports/android.vcf" "$work/android.vcf"
pdf="$work/address-labels-5163.pdf"

{ e2e_session_head; cat <<SESSION

import -window root "$out/e2e-exports-google-1-opened.png"
import_contacts "$work/contacts.csv" "$out/e2e-exports-google"
print_pane "$pdf" "$out/e2e-exports-google"
mv "$pdf" "$work/google.pdf"

import_vcards "$work/contacts.vcf" "$out/e2e-exports-apple"
print_pane "$pdf" "$out/e2e-exports-apple"
mv "$pdf" "$work/apple.pdf"

before_windows=\$(xdotool search --onlyvisible --class "." | sort)
import_vcards "$work/android.vcf" "$out/e2e-exports-android"
# The card with only a phone number is named in an alert; its OK takes Return.
alert=\$(comm -13 <(echo "\$before_windows") <(xdotool search --onlyvisible --class "." | sort) | head -1)
[ -n "\$alert" ] || { echo "e2e: no alert named the card left out"; exit 1; }
xdotool windowfocus --sync \$alert 2>/dev/null || true
xdotool key --clearmodifiers Return
back_to_window "$out/e2e-exports-android-6-alert-closed.png"
print_pane "$pdf" "$out/e2e-exports-android"
mv "$pdf" "$work/android.pdf"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

for f in google apple android; do
    [ -s "$work/$f.pdf" ] || { echo "e2e: no PDF of the $f contacts; application log:"; cat "$work/app.log"; exit 1; }
    pdftotext -layout "$work/$f.pdf" "$work/$f.txt"
done
pdftotext -bbox "$work/google.pdf" "$work/google.html"
pdftoppm -r 72 -gray -f 1 -l 1 "$work/google.pdf" "$work/google-page"
python3 - "$work/google.txt" "$work/apple.txt" "$work/android.txt" "$work/google.html" \
    "$work/google-page-1.pgm" <<'CHECK'
import re, sys, unicodedata
# Ligatures ("ﬁ") come out of the PDF's text as one character.
google = unicodedata.normalize("NFKC", open(sys.argv[1], encoding="utf-8").read())
apple = unicodedata.normalize("NFKC", open(sys.argv[2], encoding="utf-8").read())
android = open(sys.argv[3], encoding="utf-8").read()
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
print("e2e: Android labels:\n" + android)
assert "山田花子" in android, "a Japanese name prints family name first, without a space"
assert "花子" not in android.replace("山田花子", ""), "the name prints once, in one order"
assert "千代田区" in android and "100-0001" in android, "the Japanese address prints"

# The words of the first page and the page's pixels (72 dpi: one pixel per point).
words = [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in re.findall(
    r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
    open(sys.argv[4], encoding="utf-8").read().split("</page>")[0])]
raw = open(sys.argv[5], "rb").read()
magic, width, height, depth, pixels = raw.split(maxsplit=4)
width, height = int(width), int(height)
def inked(x0, y0, x1, y1):
    return sum(1 for y in range(max(0, int(y0)), min(height, int(y1)))
               for x in range(max(0, int(x0)), min(width, int(x1)))
               if pixels[y * width + x] < 128)
def below(name):
    x0, y0, x1, y1, _ = next(w for w in words if w[4] == name)
    # From under the name line to the next label's top (5163: labels 2 inches high).
    return inked(x0 - 4, y1 + 2, x0 + 250, y0 + 130)
# Alan Turing has a name and nothing else: no address line and no postal barcode under it;
# Grace Hopper's label, with a US address, has both.
assert below("Alan") == 0, "a contact without a ZIP prints no postal barcode"
assert below("Grace") > 0, "the labels with an address print it"
CHECK
echo "e2e: passed; screenshots in $out"
