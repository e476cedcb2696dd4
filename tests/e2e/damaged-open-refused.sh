#!/usr/bin/env bash
# A damaged document opened as a user opens any file: with a fresh home the assistant's first
# design makes a document, the box tool draws a box on it, Save As names the file and Ctrl+Q
# quits; plistlib finds the box in the saved record. A small Python step then takes every
# page's list of objects ("Components") out of the record, as damage would. The second start
# makes a blank document from the assistant again and File > Open (Ctrl+O) takes the damaged
# file: the program's alert names the file and says its pages hold nothing that can be read
# (screenshot), Escape closes it, no window of the damaged document is left, and Ctrl+Q ends
# the program with exit code 0. The command line refuses the same file in the same words.
# Usage: damaged-open-refused.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-damaged-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
doc="$work/Damaged Card.lwdoc"

session() { # session NAME: the start of a session script without a document
    cat <<HEAD
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb
"$app" > "$work/app-$1.log" 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
shot() { import -window root "$out/e2e-damaged-\$1.png"; }
HEAD
    e2e_session_tools
    e2e_first_design_tools
    cat <<'HEAD'
assistant=$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant$" | head -1)
sleep 3
# blank_document SHOT: the welcome window closed, a document made from the assistant's first
# design (found in the screenshot SHOT).
blank_document() {
    dismiss_welcome
    shot "$1"
    first_design_document "$out/e2e-damaged-$1.png"
}
HEAD
    echo "out=\"$out\""
}

{ session first; cat <<SESSION
blank_document 1-assistant
shot 2-document
choose_box_tool "$out/e2e-damaged-2-document.png"
draw_box "$out/e2e-damaged-2-document.png" 10 8 45 20 100
shot 3-box
xdotool key --clearmodifiers ctrl+shift+s
sleep 2
save_as_dialog "$doc" 4-save-as
xdotool windowfocus --sync \$window
xdotool key --clearmodifiers ctrl+q
for _ in \$(seq 1 100); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
if kill -0 \$pid 2>/dev/null; then echo "e2e: Ctrl+Q did not end the program"; exit 1; fi
SESSION
} > "$work/first.sh"
e2e_run_session "$work/first.sh"
[ -f "$doc" ] || { echo "e2e: the document was not saved; log:"; cat "$work/app-first.log"; exit 1; }

# The saved record holds the box; then every page loses its list of objects.
python3 - "$doc" <<'DAMAGE'
import plistlib, sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path) as archive:
    infos = [(info, archive.read(info.filename)) for info in archive.infolist()]
record = plistlib.loads(dict((i.filename, b) for i, b in infos)["doc.thread"])
pages = record["Document Contents"]
kinds = [c.get("Class ID") for page in pages for c in page.get("Components", [])]
print("e2e: saved objects", kinds)
assert kinds, "the box was not saved"
for page in pages:
    del page["Components"]
damaged = plistlib.dumps(record, fmt=plistlib.FMT_XML)
with zipfile.ZipFile(path, "w") as archive:
    for info, data in infos:
        archive.writestr(info, damaged if info.filename == "doc.thread" else data)
DAMAGE

{ session second; cat <<SESSION
blank_document 5-second-start
untitled=\$window
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+o
panel=\$(new_window "^Open\\\$" "\$window")
xdotool windowfocus --sync "\$panel" || true
sleep 1
xdotool type --delay 10 "$doc"
sleep 0.3
shot 6-open-panel
xdotool key --clearmodifiers Return
alert=\$(new_window "^Labelwright\\\$" "\$window")
sleep 1
shot 7-refused
xdotool windowfocus --sync "\$alert" || true
xdotool key --clearmodifiers Escape
for _ in \$(seq 1 40); do
    xdotool search --onlyvisible --name "^Labelwright\\\$" >/dev/null 2>&1 || break
    sleep 0.25
done
sleep 1
shot 8-closed
if xdotool search --onlyvisible --name "^Labelwright\\\$" >/dev/null 2>&1; then
    echo "e2e: Escape did not close the alert"; exit 1
fi
if xdotool search --onlyvisible --name "Damaged Card" >/dev/null 2>&1; then
    echo "e2e: a window of the damaged document was left"; exit 1
fi
xdotool windowfocus --sync \$untitled || true
xdotool key --clearmodifiers ctrl+q
code=0
for _ in \$(seq 1 100); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
if kill -0 \$pid 2>/dev/null; then echo "e2e: Ctrl+Q did not end the program"; exit 1; fi
wait \$pid || code=\$?
echo "e2e: the program ended with exit code \$code"
[ "\$code" = 0 ] || exit 1
SESSION
} > "$work/second.sh"
e2e_run_session "$work/second.sh"

# The alert's words are in e2e-damaged-7-refused.png; the command line gives the same clause.
set +e
said=$(from_terminal "$app" export "$doc" --format pdf --out "$work/card.pdf" 2>&1)
code=$?
set -e
echo "e2e: the command line said: $said (exit $code)"
[ "$code" -ne 0 ] || { echo "e2e: the command line exited 0"; exit 1; }
grep -q 'its pages hold nothing that can be read' <<<"$said" ||
    { echo "e2e: the command line did not say why"; exit 1; }
[ ! -e "$work/card.pdf" ] || { echo "e2e: an output was written"; exit 1; }
echo "e2e: passed; screenshots in $out"
