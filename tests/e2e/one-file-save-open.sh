#!/usr/bin/env bash
# A document is one file, from the first start on: with a fresh home the assistant makes a
# document from its first design (the welcome window closed with Escape, the properties panel
# with Window > Hide Inspector, the clip-art pane opened from the Window menu); a text is typed and a clip-art picture dragged in; Save As
# names the file; Ctrl+Q quits. `file` (libmagic, reading the archive's first entry) names the
# type; Python's zipfile finds "mimetype" first and stored, the record with the text and the
# picture's file beside it. The second start opens the file through the assistant's Open ▸
# File… dialog, types a change, closes with Ctrl+W and answers the save prompt with Return:
# the one file holds the change.
# Usage: one-file-save-open.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-onefile-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
command -v file >/dev/null || { echo "e2e: file is missing (scripts/setup installs it)"; exit 1; }
doc="$work/Kept In One File.lwdoc"

session() { # session NAME: the start of a session script without a document
    cat <<HEAD
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb
"$app" > "$work/app-$1.log" 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
shot() { import -window root "$out/e2e-onefile-\$1.png"; }
assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\$" | head -1)
sleep 3
# The text tool is the toolbar cell left of the box tool, whose icon is the only light-blue
# fill of the toolbar; a text is typed at a point of the paper (page points) and ended.
type_text() {
    read bx by < <(python3 "$probe" color-center "\$1" 170 190 220 80)
    read left top width height < <(python3 "$probe" page-rect "\$1")
    xdotool mousemove --sync \$((bx - 33)) \$by click 1
    sleep 0.5
    xdotool mousemove --sync \$((left + width / 10)) \$((top + height * \$2 / 100)) click 1
    sleep 1
    xdotool type --delay 60 "\$3"
    sleep 0.5
    xdotool key Escape
    sleep 1
}
HEAD
    e2e_session_tools
}

{ session first; cat <<SESSION
dismiss_welcome
shot 1-assistant
read cx cy < <(python3 "$probe" color-center "$out/e2e-onefile-1-assistant.png" 69 105 237 960)
xdotool mousemove --sync \$cx \$cy click --repeat 2 --delay 80 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 3
hide_panel
# Window > Clipart > Clipart Collection opens the side catalog on its clip-art pane.
menu_letters w l c
shot 2-document
type_text "$out/e2e-onefile-2-document.png" 80 "Kept whole"
shot 3-typed

# A picture from the clip-art pane: search "bird", drag the first one onto the paper.
read gl gt < <(python3 "$probe" grid-origin "$out/e2e-onefile-3-typed.png")
xdotool mousemove --sync \$((gl + 60)) \$((gt - 16)) click 1
sleep 0.5
xdotool type --delay 60 bird
xdotool key Return
sleep 3
read left top width height < <(python3 "$probe" page-rect "$out/e2e-onefile-3-typed.png")
sx=\$((gl + 40)); sy=\$((gt + 40)); dx=\$((left + width * 3 / 4)); dy=\$((top + height / 2))
drag \$sx \$sy \$dx \$dy
sleep 2
shot 4-picture

# Save As: the file name field has the focus.
xdotool key --clearmodifiers ctrl+shift+s
sleep 2
save_as_dialog "$doc" 5-save-as
shot 6-saved
# Without a window manager nothing gives the focus back once the dialog has gone.
xdotool windowfocus --sync \$window
xdotool key --clearmodifiers ctrl+q
for _ in \$(seq 1 100); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
if kill -0 \$pid 2>/dev/null; then echo "e2e: Ctrl+Q did not end the program"; exit 1; fi
SESSION
} > "$work/first.sh"
xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/first.sh" || {
    echo "e2e: the first session failed; application log:"; cat "$work/app-first.log" 2>/dev/null; exit 1; }

[ -f "$doc" ] || { echo "e2e: the document was not saved as one file"; exit 1; }
echo "e2e: file says: $(file -b "$doc")"
file -b "$doc" | grep -q 'application/x-labelwright-document' || { echo "e2e: file does not know the type"; exit 1; }
check_saved() { # check_saved DOC TEXT...: the entries and the texts of the saved document
python3 - "$probe" "$@" <<'CHECK'
import os, sys, zipfile
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
path, texts = sys.argv[2], sys.argv[3:]
with zipfile.ZipFile(path) as archive:
    infos = archive.infolist()
    assert infos[0].filename == "mimetype" and infos[0].compress_type == zipfile.ZIP_STORED, infos[0]
    assert archive.read("mimetype") == b"application/x-labelwright-document"
    names = [i.filename for i in infos]
print("e2e: entries", names)
objects = probe.objects(path)
print("e2e: objects", [c for c, _ in objects])
assert any("Picture" in c or "Image" in c for c, _ in objects), "no picture saved"
pictures = [n for n in names if n not in ("mimetype", "doc.thread")]
assert pictures, "the picture's file is not in the document"
saved = " ".join(t for _, t in probe.archived_strings(path))
for text in texts:
    assert text in saved, "%r is not in the saved texts" % text
CHECK
}
check_saved "$doc" "Kept whole"

{ session second; cat <<SESSION
dismiss_welcome
shot 7-second-start
# The assistant's Open pop-up, its File… item: the file dialog.
eval \$(xdotool getwindowgeometry --shell \$assistant)
xdotool mousemove --sync \$((X + 35)) \$((Y + HEIGHT - 22)) click 1
sleep 1
xdotool key Down Return
sleep 2
shot 8-open-dialog
xdotool type --delay 20 "$doc"
xdotool key --clearmodifiers Return
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Kept In One File" | head -1)
sleep 3
shot 9-opened
type_text "$out/e2e-onefile-9-opened.png" 30 "Changed later"
shot 10-changed
xdotool key --clearmodifiers ctrl+w
sleep 2
shot 11-close-prompt
before=\$(stat -c %Y.%s "$doc")
xdotool key --clearmodifiers Return
for _ in \$(seq 1 100); do [ "\$(stat -c %Y.%s "$doc")" != "\$before" ] && break; sleep 0.2; done
sleep 1
shot 12-closed
kill \$pid 2>/dev/null || true
wait \$pid 2>/dev/null || true
SESSION
} > "$work/second.sh"
xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/second.sh" || {
    echo "e2e: the second session failed; application log:"; cat "$work/app-second.log" 2>/dev/null; exit 1; }
check_saved "$doc" "Kept whole" "Changed later"
[ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || { echo "e2e: something hidden was left beside the document"; ls -A "$work"; exit 1; }
echo "e2e: passed; screenshots in $out"
