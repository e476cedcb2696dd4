#!/usr/bin/env bash
# A document built to fill the disk, opened as a user opens any file: with a copy of the
# postcard open, File > Open (Ctrl+O) takes the path of a 1 MB file whose entry unpacks to a
# gigabyte of zeros. The window says in a sentence that the document could not be opened and
# why (screenshot), Return closes the alert, Ctrl+Q quits. `/usr/bin/time -v` of the run shows
# no memory spike, nothing is left in the program's temporary folder while it runs or after
# it ended, and the command line refuses the same file with a non-zero exit and the sentence.
# Usage: zip-bomb-open.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-zipbomb-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
[ -x /usr/bin/time ] || { echo "e2e: /usr/bin/time is missing (scripts/setup installs time)"; exit 1; }
e2e_example postcard
temp="$work/tmp"
mkdir -p "$temp"
bomb="$work/Holiday Card.lwdoc"
# The postcard's own record and picture, and beside them one entry of 1000 MiB of zeros.
python3 - "$doc" "$bomb" <<'MAKE'
import sys, zipfile
source, target = sys.argv[1:3]
with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w") as bomb:
    for info in original.infolist():
        bomb.writestr(info, original.read(info.filename), compress_type=info.compress_type)
    entry = zipfile.ZipInfo("filler.tif")
    entry.compress_type = zipfile.ZIP_DEFLATED
    with bomb.open(entry, "w", force_zip64=True) as w:
        zeros = bytes(1 << 20)
        for _ in range(1000):
            w.write(zeros)
MAKE
echo "e2e: the crafted document is $(stat -c %s "$bomb") bytes"

{ cat <<HEAD
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime" TMPDIR="$temp"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb
/usr/bin/time -v -o "$work/time.txt" "$app" "$doc" > "$work/app.log" 2>&1 &
timed=\$!
trap 'kill \$timed 2>/dev/null || true' EXIT
shot() { import -window root "$out/e2e-zipbomb-\$1.png"; }
HEAD
e2e_session_tools
cat <<SESSION
window=\$(timeout 120 xdotool search --sync --onlyvisible --name "postcard" | head -1)
sleep 3
shot 1-opened
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+o
panel=\$(new_window "^Open\\\$" "\$window")
xdotool windowfocus --sync "\$panel" || true
sleep 1
xdotool type --delay 10 "$bomb"
sleep 0.3
shot 2-open-panel
xdotool key --clearmodifiers Return
alert=\$(new_window "^Labelwright\\\$" "\$window")
sleep 1
shot 3-refused
# While the program still runs: nothing of the crafted file was unpacked.
used=\$(du -sb "$temp" | cut -f1)
echo "e2e: the temporary folder holds \$used bytes after the refusal"
[ "\$used" -lt 10000000 ] || { echo "e2e: the temporary folder grew to \$used bytes"; exit 1; }
xdotool windowfocus --sync "\$alert" || true
xdotool key --clearmodifiers Return
sleep 1
shot 4-closed
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+q
for _ in \$(seq 1 100); do kill -0 \$timed 2>/dev/null || break; sleep 0.2; done
if kill -0 \$timed 2>/dev/null; then echo "e2e: Ctrl+Q did not end the program"; exit 1; fi
SESSION
} > "$work/session.sh"

e2e_run_session

# The alert's sentence is in the screenshot (e2e-zipbomb-3-refused.png); the command line
# below gives the same words.
peak=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time.txt")
echo "e2e: the run's peak memory was $peak kB"
[ -n "$peak" ] && [ "$peak" -lt 600000 ] || { echo "e2e: memory rose to $peak kB"; cat "$work/time.txt"; exit 1; }
left=$(find "$temp" -mindepth 1 -maxdepth 1 -name 'labelwright-*' | wc -l)
[ "$left" = 0 ] || { echo "e2e: the run left its temporary folder"; find "$temp"; exit 1; }

# The command line: a non-zero exit, the sentence, no output file.
set +e
said=$(from_terminal TMPDIR="$temp" "$app" export "$bomb" --format pdf --out "$work/card.pdf" 2>&1)
code=$?
set -e
echo "e2e: the command line said: $said (exit $code)"
[ "$code" -ne 0 ] || { echo "e2e: the command line exited 0"; exit 1; }
grep -q 'could not be opened: its entry "filler.tif" is packed more tightly than any real document' <<<"$said" ||
    { echo "e2e: the command line did not say why"; exit 1; }
[ ! -e "$work/card.pdf" ] || { echo "e2e: an output was written"; exit 1; }
left=$(find "$temp" -mindepth 1 -maxdepth 1 -name 'labelwright-*' | wc -l)
[ "$left" = 0 ] || { echo "e2e: the command left its temporary folder"; find "$temp"; exit 1; }
echo "e2e: passed; screenshots in $out"
