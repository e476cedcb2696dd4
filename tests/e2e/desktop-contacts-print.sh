#!/usr/bin/env bash
# Contacts from the desktop's address book and from a vCard folder, as a GNOME user with a
# vdirsyncer folder has them: in a private session with Evolution Data Server running, another
# program adds two contacts to the system address book; the user's own folder ~/Cards holds a
# third. The Avery 5163 labels open, the contacts pane showing the desktop's two; Edit >
# Preferences (Ctrl+,), Choose… (Alt+C) and the folder typed into the folder dialog: the pane
# shows all three, and its group pop-up the desktop's book; File > Merge Printing… puts them
# on a print list, and the print dialog prints to the PDF file it offers. pdftotext finds the
# three names and addresses.
# Usage: desktop-contacts-print.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR EDS_ADD_CONTACTS
# Screenshots are kept in OUTPUT_DIR (e2e-desktop-contacts-*.png). Skipped (77) where
# evolution-data-server is not installed.
set -euo pipefail

app=$1
source_dir=$2
out=$3
adder=$4
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdftotext
e2e_example address-labels-5163

cards="$work/home/Cards"
mkdir -p "$cards"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Foldercard;Zoe;;;\r\nFN:Zoe Foldercard\r\nADR;TYPE=HOME:;;3 Elm St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n' > "$cards/zoe.vcf"
{
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Evobookone;Ann;;;\r\nFN:Ann Evobookone\r\nADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n'
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Evobooktwo;Ben;;;\r\nFN:Ben Evobooktwo\r\nADR;TYPE=HOME:;;2 Oak St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n'
} > "$work/others.vcf"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-desktop-contacts-\$1.png"; }
eval "\$(xdotool getwindowgeometry --shell \$window)"
shot 1-opened

# Preferences: Choose… and the folder typed into the folder dialog.
xdotool key --clearmodifiers ctrl+comma
prefs=\$(new_window "^General\\\$" "\$window")
xdotool windowfocus --sync "\$prefs" || true
sleep 1
xdotool key --clearmodifiers alt+c
panel=\$(new_window "^Choose the contacts folder" "\$window" "\$prefs")
xdotool windowfocus --sync "\$panel" || true
sleep 1
shot 2-folder-dialog
xdotool type --delay 10 "$cards"
sleep 0.3
xdotool key --clearmodifiers Return
sleep 1.5
shot 3-preferences
xdotool windowfocus --sync "\$prefs" || true
xdotool key --clearmodifiers ctrl+w
sleep 1

# The contacts pane (on show in a fresh home) holds all three; its group pop-up offers the
# desktop's book.
xdotool windowfocus --sync "\$window" || true
sleep 1
shot 4-contacts-pane
xdotool mousemove --sync \$((X + 100)) \$((Y + 122)) click 1
sleep 1
shot 5-groups
xdotool key --clearmodifiers Escape
sleep 0.5

# Merge Printing… (third from the bottom): the print-lists window on the Contacts source.
file_menu_row 3 "$out/e2e-desktop-contacts-6-merge"
xdotool click 1
lists=\$(new_window "^Print List\\\$" "\$window" "\$prefs")
xdotool windowfocus --sync "\$lists" || true
sleep 2
xdotool key --clearmodifiers ctrl+a
sleep 0.3
shot 7-print-lists
xdotool key --clearmodifiers alt+a
sleep 1
xdotool key --clearmodifiers alt+o
sheet=\$(new_window "address-labels-5163" "\$window" "\$lists" "\$prefs")
xdotool windowfocus --sync "\$sheet" || true
sleep 2
shot 8-sheet
xdotool key --clearmodifiers Return
print=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Print\\\$" | head -1)
xdotool windowfocus --sync "\$print" || true
sleep 1
xdotool key --clearmodifiers Return
pdf="$work/address-labels-5163.pdf"
for _ in \$(seq 1 150); do
    if [ -s "\$pdf" ] && pdfinfo "\$pdf" >/dev/null 2>&1; then break; fi
    sleep 0.2
done
sleep 1
shot 9-printed
end_session
SESSION
} > "$work/session.sh"

# The other program's two contacts, then the window, all on the private session's bus.
rc=0
bash "$source_dir/tests/desktopbooks/eds-session.sh" bash -c \
    '"$1" "$2" && xvfb-run -a -s "-screen 0 1280x960x24" bash "$3"' _ "$adder" "$work/others.vcf" \
    "$work/session.sh" || rc=$?
if [ "$rc" = 77 ]; then exit 77; fi
if [ "$rc" != 0 ]; then
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1
fi

pdf="$work/address-labels-5163.pdf"
e2e_printed "$pdf"
pdftotext "$pdf" "$work/labels.txt"
for name in "Ann Evobookone" "Ben Evobooktwo" "Zoe Foldercard"; do
    grep -q "$name" "$work/labels.txt" || { echo "e2e: $name is not on the labels:"; cat "$work/labels.txt"; exit 1; }
done
grep -c "IL 62701" "$work/labels.txt" | grep -qx 3 || { echo "e2e: three addresses expected:"; cat "$work/labels.txt"; exit 1; }
echo "e2e: passed; screenshots in $out"
