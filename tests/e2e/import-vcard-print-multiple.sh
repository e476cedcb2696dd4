#!/usr/bin/env bash
# Merge Printing from a fresh home with contacts imported from a vCard file: File > Import
# Contacts > From vCard File… reads four cards; File > Merge Printing… opens the print-lists
# window on a new "Print List 1"; its source pop-up turns to "vCard File", Ctrl+A and Add put
# the four people on the list, OK. The print sheet comes back on the list: start at label 7,
# cut lines on; Next, and in the print dialog two copies into the PDF file it offers. pdfinfo
# counts the pages (two labels of each of the four people from label 7 of a sheet of ten: four
# on the first sheet, four on the next) and pdftotext finds each person's two labels side by
# side, the first low on the first page (label 7).
# Usage: import-vcard-print-multiple.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-multiple-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfinfo pdftotext
e2e_example address-labels-5163

cards="$work/people.vcf"
for n in 1 2 3 4; do
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Vcf%dx;Pat;;;\r\nFN:Pat Vcf%dx\r\nADR;TYPE=WORK:;;%d Oak St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n' "$n" "$n" "$n"
done > "$cards"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-multiple-\$1.png"; }
eval "\$(xdotool getwindowgeometry --shell \$window)"

# Import Contacts (seventh from the bottom) > From vCard File… (its second item).
file_menu_row 7 "$out/e2e-multiple-1-import"
xdotool click 1
sleep 1
xdotool key --clearmodifiers Down Down
sleep 0.3
xdotool key --clearmodifiers Return
panel=\$(new_window "^Open" "\$window")
xdotool windowfocus --sync "\$panel" || true
sleep 1
xdotool type --delay 10 "$cards"
sleep 0.3
xdotool key --clearmodifiers Return
sleep 2
shot 2-imported

# Merge Printing… (third from the bottom): no print list yet, so the print-lists window.
file_menu_row 3 "$out/e2e-multiple-3-merge"
xdotool click 1
lists=\$(new_window "^Print List\$" "\$window")
xdotool windowfocus --sync "\$lists" || true
sleep 2
shot 4-print-lists
# From the source table back to the source pop-up, one item down to "vCard File".
xdotool key --clearmodifiers shift+Tab shift+Tab shift+Tab
sleep 0.3
xdotool key --clearmodifiers Down
sleep 1
xdotool key --clearmodifiers Tab Tab Tab
sleep 0.3
xdotool key --clearmodifiers ctrl+a
sleep 0.3
shot 5-vcard-source
xdotool key --clearmodifiers alt+a
sleep 1
shot 6-added
xdotool key --clearmodifiers alt+o
sheet=\$(new_window "address-labels-5163" "\$window" "\$lists")
xdotool windowfocus --sync "\$sheet" || true
sleep 2
# Start from label 7, cut lines on.
xdotool key --clearmodifiers alt+s ctrl+a
xdotool type --delay 50 "7"
xdotool key --clearmodifiers Tab
sleep 0.5
xdotool key --clearmodifiers alt+c
sleep 1
shot 7-sheet
xdotool key --clearmodifiers Return
print=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Print\$" | head -1)
xdotool windowfocus --sync "\$print" || true
sleep 1
# Options >> shows the copies: two.
print_dialog_copies 2 "$out/e2e-multiple-8-print-options.png"
shot 9-copies
SESSION
} > "$work/session.sh"
cat >> "$work/session.sh" <<SESSION
xdotool key --clearmodifiers Return
pdf="$work/address-labels-5163.pdf"
for _ in \$(seq 1 150); do
    if [ -s "\$pdf" ] && pdfinfo "\$pdf" >/dev/null 2>&1; then break; fi
    sleep 0.2
done
sleep 1
shot 10-printed
end_session
SESSION

e2e_run_session

pdf="$work/address-labels-5163.pdf"
e2e_printed "$pdf"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
echo "e2e: $pages pages"
[ "$pages" = 2 ] || { echo "e2e: eight labels from label 7 are two pages, not $pages"; exit 1; }
for page in 1 2; do
    pdftotext -layout -f "$page" -l "$page" "$pdf" "$work/page$page.txt"
done
pdftotext -bbox -f 1 -l 1 "$pdf" "$work/page1.html"
python3 - "$work" <<'CHECK'
import re, sys
work = sys.argv[1]
pages = [open("%s/page%d.txt" % (work, n), encoding="utf-8").read() for n in (1, 2)]
names = [re.findall(r"Vcf(\d)x", p) for p in pages]
print("e2e: names by page:", names)
# Two copies are two labels of each person in the one run: labels 7 to 10 of the first sheet
# take the first two people, the next sheet the other two.
assert names == [["1", "1", "2", "2"], ["3", "3", "4", "4"]], names
box = open("%s/page1.html" % work, encoding="utf-8").read()
page_height = float(re.search(r'<page width="[0-9.]+" height="([0-9.]+)"', box).group(1))
top = float(re.search(r'yMin="([0-9.]+)"[^>]*>Vcf1x<', box).group(1))
print("e2e: the first name at %.0f of %.0f points down the page" % (top, page_height))
# Rows of 2 in (144 pt) from a half-inch margin: label 7 is on the fourth row.
assert 0.55 * page_height < top < 0.8 * page_height, "the first person sits on label 7"
CHECK
echo "e2e: passed; screenshots in $out"
