#!/usr/bin/env bash
# A saved document edited when the program is killed, and the next start: a copy of the
# postcard is opened, Preferences (Ctrl+,) set "Autosave modified documents" to every 30
# seconds (Home and Down in its pop-up), words are typed at the end of the greeting on the
# card's back (page navigator, double click, End), and once the autosave has written a
# copy that holds them the program is killed with SIGKILL. The next start asks to open the autosaved
# copies and names the document with the copy's time (screenshot); Return opens it under its
# own name; Ctrl+S saves it to its own file without a save panel (the typed text is in the
# file, `screen_probe.py strings`), and the killed run's temporary folder is gone.
# Usage: kill-recover-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-recover-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example postcard
temp="$work/tmp"
mkdir -p "$temp"
copies="$work/home/.local/share/Labelwright/Autosave Information"
typed="Kept after the crash"

{ e2e_session_head TMPDIR="$temp"; cat <<SESSION
shot() { import -window root "$out/e2e-recover-\$1.png"; }
shot 1-opened
# Autosave every 30 seconds: the pop-up after its label, its first item ("Never") and the one
# below it.
xdotool windowfocus --sync \$window
xdotool key --clearmodifiers ctrl+comma
prefs=\$(timeout 30 xdotool search --sync --onlyvisible --name "^General\\\$" | head -1)
xdotool windowfocus --sync \$prefs
sleep 1
xdotool key --clearmodifiers alt+a
sleep 0.3
xdotool key --clearmodifiers Home
sleep 0.3
xdotool key --clearmodifiers Down
sleep 1
shot 2-preferences
xdotool key --clearmodifiers ctrl+w
sleep 1.5
# The back of the card from the page navigator; a double click into its greeting, End, and
# the words typed at its end.
read lx ly lw lh < <(python3 "\$probe" list-box "$out/e2e-recover-1-opened.png")
xdotool windowfocus --sync \$window
xdotool mousemove --sync \$((lx + 44)) \$((ly + 44 + 91)) click 1
sleep 1.5
shot 3-back
read left top width height < <(python3 "\$probe" page-rect "$out/e2e-recover-3-back.png")
scale=\$(python3 -c "print(\$width / 432)")
x=\$(python3 -c "print(round(\$left + 40 * \$scale))"); y=\$(python3 -c "print(round(\$top + 26 * \$scale))")
xdotool mousemove --sync \$x \$y click --repeat 2 --delay 80 1
sleep 1
xdotool key --clearmodifiers End
xdotool type --delay 80 " $typed"
sleep 0.5
# A click on an empty part of the card ends the editing.
xdotool mousemove --sync \$((left + width * 3 / 10)) \$((top + height / 2)) click 1
sleep 1
shot 4-typed
# A copy made before the typed words were taken in would not hold them: the wait is for one
# that does (a loaded machine may autosave in the middle of the typing).
holds_typed() {
    for copy in "$copies"/*.lwdoc; do
        [ -e "\$copy" ] && python3 "\$probe" strings "\$copy" > "$work/copy-strings" 2>/dev/null &&
            grep -q "$typed" "$work/copy-strings" && return 0
    done
    return 1
}
for _ in \$(seq 1 90); do
    holds_typed && break
    sleep 1
done
holds_typed || { echo "e2e: no autosaved copy with the typed words was written"; find "$work/home" -path '*Labelwright*'; exit 1; }
sleep 2
ls -d "$temp"/labelwright-* > "$work/killed-run"
kill -KILL \$pid
wait \$pid 2>/dev/null || true
SESSION
} > "$work/first.sh"
xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/first.sh" || {
    echo "e2e: the first session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }
killed=$(cat "$work/killed-run")
[ -n "$killed" ] && [ -d "$killed" ] || { echo "e2e: the killed run had no temporary folder"; exit 1; }
echo "e2e: the killed run left $killed"
cp "$doc" "$work/before-save"

{ cat <<HEAD
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime" TMPDIR="$temp"
unset DBUS_SESSION_BUS_ADDRESS
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb
"$app" > "$work/app-second.log" 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
shot() { import -window root "$out/e2e-recover-\$1.png"; }
HEAD
e2e_session_tools
cat <<SESSION
question=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Labelwright\\\$" | head -1)
sleep 2
shot 5-question
[ ! -e "$killed" ] || { echo "e2e: the killed run's folder is still there"; exit 1; }
xdotool windowfocus --sync \$question || true
xdotool key --clearmodifiers Return
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "postcard" | head -1)
sleep 3
shot 6-recovered
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+s
for _ in \$(seq 1 100); do
    cmp -s "$doc" "$work/before-save" || break
    sleep 0.2
done
sleep 1
shot 7-saved
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+q
for _ in \$(seq 1 100); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
if kill -0 \$pid 2>/dev/null; then echo "e2e: Ctrl+Q did not end the program"; exit 1; fi
SESSION
} > "$work/second.sh"
xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/second.sh" || {
    echo "e2e: the second session failed; application log:"; cat "$work/app-second.log" 2>/dev/null; exit 1; }

! cmp -s "$doc" "$work/before-save" || { echo "e2e: Ctrl+S did not save the document's own file"; exit 1; }
# Into a file first: grep -q would close the pipe at the first match, and the probe's failure to
# write the rest would fail the pipeline.
python3 "$probe" strings "$doc" > "$work/saved-strings"
grep -q "$typed" "$work/saved-strings" || { echo "e2e: the typed text did not reach the document's file"; exit 1; }
[ -z "$(ls -A "$copies" 2>/dev/null)" ] || { echo "e2e: the recovery copy stayed"; ls -A "$copies"; exit 1; }
[ -z "$(ls "$work"/*.lwdoc | grep -v '/postcard.lwdoc$')" ] || { echo "e2e: another document was saved"; ls "$work"; exit 1; }
left=$(find "$temp" -mindepth 1 -maxdepth 1 -name 'labelwright-*' | wc -l)
[ "$left" = 0 ] || { echo "e2e: a temporary folder was left"; find "$temp" -maxdepth 1; exit 1; }
echo "e2e: passed; screenshots in $out"
