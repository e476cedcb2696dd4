#!/usr/bin/env bash
# The window as a user drives it: open a copy of the #10 envelope, drag the recipient block,
# undo, save, redo, save. Python's plistlib reads each saved record: the undone save holds
# the example's position, the redone one the new, and between the two saves nothing but the
# block's place changed (the block and its lines moved by one offset).
# Usage: drag-undo-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
probe="$source_dir/tests/e2e/screen_probe.py"

for tool in xvfb-run xdotool import convert python3; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)"; exit 1; }
done

work=$(mktemp -d /tmp/lw-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$out"
cp -r "$source_dir/examples/envelope-10.lwdoc" "$work/envelope-10.lwdoc"
original="$source_dir/examples/envelope-10.lwdoc/doc.thread"
saved="$work/envelope-10.lwdoc/doc.thread"

cat > "$work/session.sh" <<SESSION
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb
"$app" "$work/envelope-10.lwdoc" > "$work/app.log" 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
# Generous: two cores shared with the rest of the tests.
window=\$(timeout 120 xdotool search --sync --onlyvisible --name "envelope-10" | head -1)
sleep 3

shot() { import -window root "$out/e2e-\$1.png"; }
# Waits until the saved record changes (a save is a swap of the whole package).
saved_after() {
    for _ in \$(seq 1 100); do
        if [ -f "$saved" ] && ! cmp -s "$saved" "$work/before-save"; then return 0; fi
        sleep 0.2
    done
    echo "e2e: the document was not saved"; exit 1
}
save() {
    cp "$saved" "$work/before-save"
    xdotool key --clearmodifiers ctrl+s
    saved_after
    sleep 0.5
}

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-1-opened.png")
read px py < <(python3 "$probe" recipient-origin "$original")
# Press inside the block's first line, a little right of and below its origin.
scale=\$(python3 -c "print(\$width / 684)")
x=\$(python3 -c "print(round(\$left + (\$px + 20) * \$scale))")
y=\$(python3 -c "print(round(\$top + (\$py + 6) * \$scale))")
xdotool mousemove --sync \$x \$y
sleep 0.5
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync \$((x + step * 8)) \$((y + step * 5))
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
sleep 1
shot 2-dragged

xdotool key --clearmodifiers ctrl+z
sleep 1
shot 3-undone
save
cp "$saved" "$work/undone.thread"

xdotool key --clearmodifiers ctrl+shift+z
sleep 1
save
shot 4-redone-saved
cp "$saved" "$work/redone.thread"
kill \$pid
wait \$pid 2>/dev/null || true
SESSION

xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/session.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

read ox oy < <(python3 "$probe" recipient-origin "$original")
read ux uy < <(python3 "$probe" recipient-origin "$work/undone.thread")
read rx ry < <(python3 "$probe" recipient-origin "$work/redone.thread")
echo "e2e: recipient block at $ox,$oy; after undo $ux,$uy; after redo $rx,$ry"
python3 - "$ox" "$oy" "$ux" "$uy" "$rx" "$ry" <<'CHECK'
import sys
ox, oy, ux, uy, rx, ry = map(float, sys.argv[1:])
assert (ux, uy) == (ox, oy), "the undone save moved the block"
# The drag went 80 x 50 screen pixels to the right and down; snapping may adjust a little.
assert rx > ox + 30 and ry > oy + 15, "the redone save did not keep the move"
CHECK
python3 "$probe" moved-only "$work/undone.thread" "$work/redone.thread"
echo "e2e: passed; screenshots in $out"
