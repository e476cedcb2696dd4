#!/usr/bin/env bash
# Files as spreadsheets write them, imported from a fresh home with File > Import Contacts >
# From Text File…: a SpreadsheetML 2003 file (Excel's XML spreadsheet), then a CSV file with a
# title line above its header, an empty quoted field, mixed line ends and a trailing Ctrl-Z.
# After each import the contacts pane shows the people; all are selected (click, Ctrl+A) and
# printed to the PDF file the print dialog offers. pdftotext finds exactly the right names on
# the labels, and no label holds a raw line of the file.
# Usage: import-sheet-and-titled-csv.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-sheets-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfinfo pdftotext
e2e_example address-labels-5163

sheet="$work/people.xml"
python3 - "$sheet" <<'XML'
import sys
rows = [("First Name", "Last Name", "Company", "Street", "City", "State", "ZIP"),
        ("Ada", "Sheetlace", "", "1 Oak St", "Springfield", "IL", "62701"),
        ("Alan", "Sheetring", "Bletchley", "2 Oak St", "Springfield", "IL", "62701"),
        ("Grace", "Sheetper", "", "3 Oak St", "Springfield", "IL", "62701")]
cells = "\n".join("   <Row>" + "".join(
    '<Cell><Data ss:Type="String">%s</Data></Cell>' % c for c in row) + "</Row>" for row in rows)
open(sys.argv[1], "w", encoding="utf-8").write(
    '<?xml version="1.0"?>\n<?mso-application progid="Excel.Sheet"?>\n'
    '<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"\n'
    ' xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">\n'
    ' <Worksheet ss:Name="Contacts">\n  <Table>\n' + cells + '\n  </Table>\n </Worksheet>\n</Workbook>\n')
XML
titled="$work/titled.csv"
printf 'My address list\r\nFirst Name,Last Name,Company,Street,City,State,ZIP\r\n"Cleo","Titleton","","4 Elm St","Springfield","IL","62701"\nDirk,Titlewell,,5 Elm St,Springfield,IL,62701\rEve,Titlemore,,6 Elm St,Springfield,IL,62701\r\n\032' > "$titled"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-sheets-\$1.png"; }
eval "\$(xdotool getwindowgeometry --shell \$window)"

# import_text FILE TAG: File > Import Contacts > From Text File…, the file typed into the open
# panel, Import in the dialog (import_contacts, its shots named after TAG).
import_text() {
    xdotool windowfocus --sync "\$window" || true
    sleep 0.5
    shot "\$2-1-opened"
    import_contacts "\$1" "$out/e2e-sheets-\$2"
}

# print_all TAG: a click in the contacts table, Ctrl+A, Ctrl+P, Next, Print; the PDF kept as
# TAG.pdf.
print_all() {
    read lx ly < <(python3 - "$probe" "$out/e2e-sheets-\$1-6-imported.png" <<'BOX'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)
width, height, px = probe.read_ppm(sys.argv[2])
found = [(x, y) for y in range(height) for x in range(width // 2)
         if (px[(y * width + x) * 3], px[(y * width + x) * 3 + 1], px[(y * width + x) * 3 + 2]) == (212, 219, 228)]
if not found:
    raise SystemExit("no contact list on the screen")
print(min(x for x, _ in found), min(y for _, y in found))
BOX
)
    xdotool mousemove --sync \$((lx + 40)) \$((ly + 8)) click 1
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    sleep 0.5
    xdotool key --clearmodifiers ctrl+p
    local sheet print
    sheet=\$(new_window "address-labels-5163" "\$window")
    xdotool windowfocus --sync "\$sheet" || true
    sleep 2
    shot "\$1-4-sheet"
    xdotool key --clearmodifiers Return
    print=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Print\$" | head -1)
    xdotool windowfocus --sync "\$print" || true
    sleep 1
    xdotool key --clearmodifiers Return
    local pdf="$work/address-labels-5163.pdf"
    for _ in \$(seq 1 150); do
        if [ -s "\$pdf" ] && pdfinfo "\$pdf" >/dev/null 2>&1; then break; fi
        sleep 0.2
    done
    sleep 0.5
    mv "\$pdf" "$work/\$1.pdf"
}

import_text "$sheet" sheet
print_all sheet
import_text "$titled" titled
print_all titled
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

for tag in sheet titled; do
    [ -s "$work/$tag.pdf" ] || { echo "e2e: no PDF for the $tag import; application log:"; cat "$work/app.log"; exit 1; }
    pdftotext -layout "$work/$tag.pdf" "$work/$tag.txt"
done
python3 - "$work/sheet.txt" "$work/titled.txt" <<'CHECK'
import re, sys
expected = {
    sys.argv[1]: ["Ada Sheetlace", "Alan Sheetring", "Grace Sheetper"],
    sys.argv[2]: ["Cleo Titleton", "Dirk Titlewell", "Eve Titlemore"],
}
for path, names in expected.items():
    text = open(path, encoding="utf-8").read()
    lines = [l.strip() for l in text.splitlines() if l.strip()]
    print("e2e:", path.rsplit("/", 1)[-1], lines)
    for name in names:
        assert len(re.findall(re.escape(name), text)) == 1, (name, text)
    for raw in ("My address list", "<Row>", "Cell", "First Name", '""', "\x1a"):
        assert raw not in text, (raw, text)
assert "Bletchley" in open(sys.argv[1], encoding="utf-8").read(), "the sheet's company"
CHECK
echo "e2e: passed; screenshots in $out"
