#!/usr/bin/env bash
# Starting as a new user does: a first start on a copy of the envelope makes the address book's
# card of the user the sender (Window > Contacts > Senders, the sender window's Add and OK), and
# Ctrl+Q. The next start has no document, so the new-document assistant shows on its
# return-address designs (the welcome window in front of it is closed with Escape); a double
# click chooses the first design; the new untitled document is saved (Ctrl+S, a name typed
# into the file dialog).
# Python's plistlib reads the saved record: the design's layout (Avery 5160) and the sender
# taken from the sender list.
# Usage: assistant-template-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-assistant-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"

# The user's own card in the address book (a vCard folder, as another program keeps it).
mkdir -p "$work/home/.local/share/contacts"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nUID:e2e-me\r\nN:Quill;Marguerite;;;\r\nFN:Marguerite Quill\r\nitem1.ADR;type=WORK;type=pref:;;12 Lantern Row;Galena;IL;61036;\r\nitem1.X-ABADR:us\r\nEND:VCARD\r\n' \
    > "$work/home/.local/share/contacts/me.vcf"
e2e_example envelope-10

# The first start, on a copy of the envelope, makes the card the sender: Window > Contacts >
# Senders, the pane's Edit button opens the sender window, the card is added (Alt+A) and the
# window confirmed (Alt+O); Ctrl+Q.
{ e2e_session_head; cat <<SESSION
shot() { import -window root "$out/e2e-assistant-\$1.png"; }
menu_letters w o s
shot 0-senders-pane
eval \$(xdotool getwindowgeometry --shell \$window)
xdotool mousemove --sync \$((X + 172)) \$((Y + 122)) click 1
senders=\$(new_window "^Sender\$" \$window)
xdotool windowfocus --sync \$senders || true
sleep 1.5
xdotool key --clearmodifiers alt+a
sleep 1
shot 0-sender-added
xdotool key --clearmodifiers alt+o
sleep 1
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+q
for _ in \$(seq 1 100); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
SESSION
} > "$work/senders.sh"
xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/senders.sh" || {
    echo "e2e: the sender session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

doc="$work/From Assistant.lwdoc"
saved="$doc"

{ cat <<SESSION
$(e2e_bare_session_head assistant)

SESSION
e2e_session_tools; cat <<SESSION
# Generous: two cores shared with the rest of the tests.
assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\$" | head -1)
sleep 3
dismiss_welcome
shot 1-assistant

# The first design is selected (its blue frame); a double click on it chooses it. Without a
# window manager the keyboard follows the pointer.
read cx cy < <(python3 "$probe" color-center "$out/e2e-assistant-1-assistant.png" 69 105 237 960)
xdotool mousemove --sync \$cx \$cy click --repeat 2 --delay 80 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 3
hide_panel
shot 2-document

# An untitled document: Ctrl+S asks for a place; the file name field has the focus.
eval \$(xdotool getwindowgeometry --shell \$window)
xdotool mousemove --sync \$((X + WIDTH / 2)) \$((Y + HEIGHT / 2))
xdotool key --clearmodifiers ctrl+s
sleep 2
dialog=\$(xdotool getactivewindow 2>/dev/null || true)
shot 3-dialog-open
save_as_dialog "$doc" 4-name-typed
shot 5-saved
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

[ -f "$saved" ] || { echo "e2e: the document was not saved"; cat "$work/app.log"; exit 1; }
python3 "$probe" record "$saved" "$work/saved.thread"
python3 - "$work/saved.thread" <<'CHECK'
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    root = plistlib.load(f)
layout = root["Predefined Layout"]
assert (layout["Manufacturer"], layout["ID"]) == ("Avery", "5160"), "layout %s %s" % (
    layout["Manufacturer"], layout["ID"])
sender = root.get("Person From", {}).get("personData", b"").decode("utf-8")
assert "N:Quill;Marguerite" in sender, "the sender is not the user's card: %r" % sender
assert "Rivers" not in sender, "the design's own sender is still there"
print("e2e: layout Avery 5160, sender Marguerite Quill")
CHECK
echo "e2e: passed; screenshots in $out"
