#!/usr/bin/env bash
# A document of the earlier version is a package folder (the postcard as the previous version
# saved it, in tests/data/earlier-version). File ▸ Open's dialog opens the folder as a document
# instead of walking into it; Ctrl+S saves it as one file under the same name and says once
# that the folder went to the trash (Return closes the notice). The folder is whole in the
# desktop's trash; the one file opens again and prints the same pages as the folder
# (pdfinfo, pdftotext), and a second save says nothing.
# Usage: earlier-folder-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-folder-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfinfo pdftotext
doc="$work/postcard.lwdoc"
cp -r "$source_dir/tests/data/earlier-version/postcard.lwdoc" "$doc"
mkdir -p "$work/old"
cp -r "$doc" "$work/old/postcard.lwdoc"
# The program starts on another document; the old one is opened through the dialog.
e2e_example envelope-10
saved="$work/postcard.lwdoc"

{ e2e_session_head; cat <<SESSION
shot() { import -window root "$out/e2e-folder-\$1.png"; }
shot 1-started
xdotool key --clearmodifiers ctrl+o
sleep 2
shot 2-open-dialog
xdotool type --delay 20 "$saved"
xdotool key --clearmodifiers Return
postcard=\$(timeout 60 xdotool search --sync --onlyvisible --name "^postcard" | head -1)
sleep 3
shot 3-opened
# Ctrl+S writes the one file; a notice says where the folder went.
xdotool key --clearmodifiers ctrl+s
for _ in \$(seq 1 100); do [ -f "$saved" ] && break; sleep 0.2; done
notice=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Labelwright\\\$" | head -1)
sleep 1
shot 4-notice
xdotool key --clearmodifiers Return
sleep 1
# Saved again: nothing to say any more.
before=\$(stat -c %Y%N "$saved")
xdotool key --clearmodifiers ctrl+s
sleep 3
shot 5-saved-again
if xdotool search --onlyvisible --name "^Labelwright\\\$" >/dev/null 2>&1; then
    echo "e2e: the second save said something again"; exit 1
fi
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

[ -f "$saved" ] && python3 -c 'import sys, zipfile; sys.exit(not zipfile.is_zipfile(sys.argv[1]))' "$saved" || {
    echo "e2e: the document was not saved as one file"; exit 1; }
trashed="$work/home/.local/share/Trash/files/postcard.lwdoc"
cmp "$trashed/doc.thread" "$work/old/postcard.lwdoc/doc.thread"
cmp "$trashed/si0-0.tif" "$work/old/postcard.lwdoc/si0-0.tif"
grep -q "^Path=$saved\$" "$work/home/.local/share/Trash/info/postcard.lwdoc.trashinfo" || {
    echo "e2e: the trash does not know where the folder came from"; exit 1; }
grep -q "one file" "$work/app.log" && { echo "e2e: the notice went to the log"; exit 1; }

# The same pages from the folder and from the one file (two turns of the page: as before).
print() {
    from_terminal "$app" print "$1" --contacts "$source_dir/examples/contacts.vcf" --side back --pdf "$2"
}
print "$work/old/postcard.lwdoc" "$out/e2e-folder-old.pdf"
print "$saved" "$out/e2e-folder-new.pdf"
old_pages=$(pdfinfo "$out/e2e-folder-old.pdf" | sed -n 's/^Pages: *//p')
new_pages=$(pdfinfo "$out/e2e-folder-new.pdf" | sed -n 's/^Pages: *//p')
echo "e2e: pages from the folder $old_pages, from the one file $new_pages"
[ "$old_pages" = "$new_pages" ] && [ "$old_pages" -gt 0 ]
cmp <(pdftotext "$out/e2e-folder-old.pdf" -) <(pdftotext "$out/e2e-folder-new.pdf" -)
echo "e2e: passed; screenshots in $out"
