#!/usr/bin/env bash
# Copies printed through CUPS are more labels of the one run: a private CUPS server (run by this user in the
# work folder, on its own socket, with a PDF printer whose device is a file) is the only
# printer. A copy of the Avery 5163 labels, Ctrl+P; the print sheet asks for 12 labels (a sheet
# of ten and one of two), Return; the print dialog opens on the CUPS printer, two copies,
# Return. The job's output has three pages, the 24 labels going on from one sheet to the next:
# 10, 10, 4 labels (pdfinfo, pdftotext per page), and the labels are where a PDF file has them. Printed again to
# "PDF File" chosen in the sheet, the print dialog keeps the file: a PDF file of two pages and
# no second job. The command line's --printer prints to the CUPS printer too, an envelope on
# the printer's upright envelope paper.
# Usage: cups-copies-sets.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-cups-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfinfo pdftotext cupsd lpadmin lpstat
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -f "$ppd" ] || { echo "e2e: $ppd is missing (scripts/setup installs cups-filters)"; exit 1; }
e2e_example address-labels-5163

# The server's folders and files, all in the work folder; run as root, CUPS hands jobs to its
# filters as the user "lp", which must reach them.
cups="$work/cups"
mkdir -p "$cups/spool" "$cups/cache" "$cups/state" "$cups/log" "$cups/tmp" "$cups/out"
chmod 711 "$work"
chmod 755 "$cups" "$cups/spool" "$cups/cache" "$cups/state" "$cups/log"
chmod 1777 "$cups/tmp" "$cups/out"
cat > "$cups/cupsd.conf" <<CONF
Listen $cups/cups.sock
LogLevel info
WebInterface No
Browsing Off
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$cups/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $cups
RequestRoot $cups/spool
TempDir $cups/tmp
CacheDir $cups/cache
StateDir $cups/state
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
Printcap $cups/printcap
CONF
cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" > "$cups/log/cupsd.out" 2>&1 &
cupsd_pid=$!
trap 'kill $cupsd_pid 2>/dev/null || true; wait $cupsd_pid 2>/dev/null || true; rm -rf "$work"' EXIT
export CUPS_SERVER="$cups/cups.sock"
for _ in $(seq 1 50); do [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1 && break; sleep 0.2; done
lpstat -r >/dev/null 2>&1 || { echo "e2e: the private CUPS server did not start:"; cat "$cups/log/"*; exit 1; }
job="$cups/out/job.pdf"
lpadmin -p Labels -E -v "file://$job" -P "$ppd" 2>/dev/null
lpadmin -d Labels
lpstat -d -v
# A filter that lp cannot reach (a folder on the way closed to others, such as a system root of
# mode 700) ends every job in "Filter failed" and an empty file: said here, with the modes.
if [ "$(id -u)" = 0 ] && ! setpriv --reuid=lp --regid=lp --clear-groups -- /bin/sh -c \
        'test -x "$1" && test -r "$2" && test -w "$3"' sh /usr/lib/cups/filter/pdftopdf \
        "$cups/ppd/Labels.ppd" "$cups/tmp" 2>/dev/null; then
    echo "e2e: CUPS runs its filters as the user lp, who cannot reach them or the server's files:"
    namei -m /usr/lib/cups/filter/pdftopdf "$cups/ppd/Labels.ppd" "$cups/tmp"
    exit 1
fi

{ e2e_session_head CUPS_SERVER="$CUPS_SERVER"; cat <<SESSION

shot() { import -window root "$out/e2e-cups-\$1.png"; }
shot 1-opened
xdotool key --clearmodifiers ctrl+p
sheet=\$(new_window "address-labels-5163" "\$window")
xdotool windowfocus --sync "\$sheet" || true
sleep 2
# One person, twelve labels.
xdotool key --clearmodifiers alt+n ctrl+a
xdotool type --delay 50 "12"
# On to the start field, so that Return is the sheet's Next.
xdotool key --clearmodifiers alt+s
sleep 1
shot 2-sheet
xdotool key --clearmodifiers Return
print=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Print\$" | head -1)
xdotool windowfocus --sync "\$print" || true
sleep 1
shot 3-print-dialog
# Options >> shows the copies: two.
print_dialog_copies 2 "$out/e2e-cups-4-print-options.png"
SESSION
} > "$work/session.sh"
cat >> "$work/session.sh" <<SESSION
shot 5-copies
xdotool key --clearmodifiers Return
for _ in \$(seq 1 150); do
    if [ -s "$job" ] && pdfinfo "$job" >/dev/null 2>&1 && [ -z "\$(lpstat -o 2>/dev/null)" ]; then break; fi
    sleep 0.2
done
sleep 1
shot 6-printed
# Again, to "PDF File", the last of the sheet's printers (before the number of labels): the
# print dialog keeps the file though a CUPS printer is there, and Return prints into it.
eval \$(xdotool getwindowgeometry --shell \$window)
xdotool mousemove --sync \$((X + WIDTH / 2)) \$((Y + HEIGHT / 2))
xdotool windowfocus --sync "\$window" || true
sleep 0.5
xdotool key --clearmodifiers ctrl+p
sheet=\$(new_window "address-labels-5163" "\$window")
xdotool windowfocus --sync "\$sheet" || true
sleep 2
xdotool key --clearmodifiers alt+n ctrl+a
xdotool type --delay 50 "12"
xdotool key --clearmodifiers shift+Tab End
sleep 1
shot 7-sheet-pdf-file
xdotool key --clearmodifiers Return
print=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Print\$" | head -1)
xdotool windowfocus --sync "\$print" || true
sleep 1
shot 8-print-dialog-pdf-file
xdotool key --clearmodifiers Return
for _ in \$(seq 1 150); do
    if [ -s "$work/address-labels-5163.pdf" ] && pdfinfo "$work/address-labels-5163.pdf" >/dev/null 2>&1; then break; fi
    sleep 0.2
done
sleep 1
shot 9-printed-pdf-file
end_session
SESSION

e2e_run_session

[ -s "$job" ] || { echo "e2e: the CUPS printer wrote nothing; application log:"; cat "$work/app.log";
                   echo "CUPS log:"; cat "$cups/log/error_log" 2>/dev/null; exit 1; }
jobs=$(lpstat -W completed -o | tee /dev/stderr | wc -l)
[ "$jobs" = 1 ] || { echo "e2e: one job for the printer, the PDF file's run none; not $jobs"; exit 1; }
file_pages=$(pdfinfo "$work/address-labels-5163.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
[ "$file_pages" = 2 ] || { echo "e2e: the run to \"PDF File\" wrote no file of 2 pages: ${file_pages:-none}"; exit 1; }
pages=$(pdfinfo "$job" | sed -n 's/^Pages: *//p')
echo "e2e: $pages pages"
name=$(sed -n 's/^N:[^;]*;\([^;]*\);.*/\1/p' "$source_dir/examples/contacts.vcf" | head -1)
counts=()
for page in $(seq 1 "$pages"); do
    counts+=("$(pdftotext -f "$page" -l "$page" "$job" - | grep -o "$name" | wc -l)")
done
echo "e2e: labels of $name by page: ${counts[*]}"
[ "${counts[*]}" = "10 10 4" ] || { echo "e2e: 24 labels going on from sheet to sheet, 10, 10 and 4, not ${counts[*]}"; exit 1; }
# The labels sit where a PDF file has them: the printer's margins move nothing.
from_terminal "$app" print "$doc" --pdf "$work/file.pdf" > /dev/null
pdftotext -bbox -f 1 -l 1 "$job" "$work/job.html"
pdftotext -bbox -f 1 -l 1 "$work/file.pdf" "$work/file.html"
python3 - "$work/job.html" "$work/file.html" "$name" <<'CHECK'
import re, sys
def first(path):
    m = re.search(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>%s<' % sys.argv[3],
                  open(path, encoding="utf-8").read())
    return float(m.group(1)), float(m.group(2))
job, file = first(sys.argv[1]), first(sys.argv[2])
print("e2e: the first label's name at", job, "through CUPS and", file, "in a file")
assert abs(job[0] - file[0]) < 0.5 and abs(job[1] - file[1]) < 0.5, "the labels moved"
CHECK
# The command line prints to the same printer.
rm -f "$job"
from_terminal "$app" print "$doc" --printer Labels > /dev/null
for _ in $(seq 1 100); do
    if [ -s "$job" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; then break; fi
    sleep 0.2
done
[ "$(pdfinfo "$job" 2>/dev/null | sed -n 's/^Pages: *//p')" = 1 ] || {
    echo "e2e: labelwright print --printer Labels printed no page"; cat "$cups/log/error_log"; exit 1; }
# An envelope goes on the printer's own upright #10 envelope paper, printed across.
rm -f "$job"
from_terminal "$app" print "$source_dir/examples/envelope-10.lwdoc" --printer Labels > /dev/null
for _ in $(seq 1 100); do
    if [ -s "$job" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; then break; fi
    sleep 0.2
done
size=$(pdfinfo "$job" 2>/dev/null | sed -n 's/^Page size: *//p')
echo "e2e: the envelope printed on $size"
case "$size" in "297 x 684 pts"*) ;; *) echo "e2e: the envelope is not on #10 envelope paper"; exit 1 ;; esac
# Into a file first, as grep -q closes a pipe at the first match (pdftotext would then fail).
pdftotext "$job" "$work/job.txt"
grep -q Morgan "$work/job.txt" || { echo "e2e: the envelope's sender is missing"; exit 1; }
echo "e2e: passed; screenshots in $out"
