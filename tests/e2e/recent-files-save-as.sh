#!/usr/bin/env bash
# The desktop's recent files: on a fresh home the program opens a copy of the #10 envelope and
# saves it under a new name through File > Save As…
# (Ctrl+Shift+S) and the file dialog, then quits (Ctrl+Q). GLib's own bookmark-file reader
# (glib_recent_files.py, what GTK's file dialogs use) finds both documents in
# recently-used.xbel typed application/x-labelwright-document, with the program's command;
# the saved document is read back by plistlib.
# Usage: recent-files-save-as.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-recent-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import ctypes; ctypes.CDLL("libglib-2.0.so.0")' ||
    { echo "e2e: GLib is missing (scripts/setup installs libglib2.0-bin)"; exit 1; }
e2e_example envelope-10
opened=$doc
copy="$work/Copy of envelope.lwdoc"

{ e2e_session_head; cat <<SESSION
shot() { import -window root "$out/e2e-recent-\$1.png"; }
shot 1-opened
xdotool windowfocus --sync \$window || true
sleep 0.5
xdotool key --clearmodifiers ctrl+shift+s
sleep 2
save_as_dialog "$copy" 2-save-as
shot 3-saved
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+q
for _ in \$(seq 1 100); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
if kill -0 \$pid 2>/dev/null; then echo "e2e: Ctrl+Q did not end the program"; exit 1; fi
SESSION
} > "$work/session.sh"

e2e_run_session

[ -f "$copy" ] || { echo "e2e: the document was not saved under its new name"; exit 1; }
list="$work/home/.local/share/recently-used.xbel"
[ -f "$list" ] || { echo "e2e: no recently-used.xbel in the home"; exit 1; }
cp "$list" "$out/e2e-recent-list.xbel"
for file in "$opened" "$copy"; do
    uri=$(python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$file")
    mapfile -t said < <(/usr/bin/python3 "$source_dir/tests/e2e/glib_recent_files.py" "$list" show "$uri" Labelwright)
    echo "e2e: $uri: ${said[*]}"
    [ "${said[0]}" = application/x-labelwright-document ] ||
        { echo "e2e: $file is typed \"${said[0]}\""; exit 1; }
    [ "${said[2]}" = "$(basename "$app") $uri" ] ||
        { echo "e2e: $file is opened with \"${said[2]}\""; exit 1; }
done
python3 - "$probe" "$copy" <<'CHECK'
import importlib.util, sys
found = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(found)
found.loader.exec_module(probe)
root = probe.load_record(sys.argv[2])
assert root["Document Type"] is not None
print("e2e: the saved copy reads back, %d objects" % len(root["Document Contents"][0]["Components"]))
CHECK
echo "e2e: passed; screenshots in $out"
