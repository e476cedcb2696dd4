#!/usr/bin/env bash
# Installs the build into a scratch prefix and lets the desktop's own tools judge what lands
# there: the menu entry (desktop-file-validate), the document type (update-mime-database
# compiles it; GIO, reading shared-mime-info from the private data folders, names the type of
# a saved document by its name and by its content alone), the icon (well-formed SVG); then a
# double-click's road: `gio open` on the document starts the installed program through the
# menu entry, and its window shows the document.
# Usage: desktop-install.sh BUILD_DIR [SOURCE_DIR]
set -euo pipefail
build=$1
source_dir=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
prefix=$(mktemp -d /tmp/lw-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/labelwright"
test -f "$prefix/share/labelwright/strings/en/cc.strings"
desktop-file-validate "$prefix/share/applications/labelwright.desktop"
grep -q '^Exec=labelwright %F$' "$prefix/share/applications/labelwright.desktop"
grep -q '^MimeType=application/x-labelwright-document;$' "$prefix/share/applications/labelwright.desktop"
update-mime-database "$prefix/share/mime"
grep -q '^50:application/x-labelwright-document:\*\.lwdoc$' "$prefix/share/mime/globs2"
python3 -c "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])" \
    "$prefix/share/icons/hicolor/scalable/apps/labelwright.svg"

# The type of a saved document, as a file manager asks for it: by name, and by content when
# the name says nothing.
export XDG_DATA_HOME="$prefix/home/.local/share" XDG_DATA_DIRS="$prefix/share:/usr/share"
export HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/home/.config" XDG_CACHE_HOME="$prefix/home/.cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
cp "$source_dir/examples/envelope-10.lwdoc" "$prefix/Card.lwdoc"
cp "$source_dir/examples/envelope-10.lwdoc" "$prefix/card-without-extension"
for file in Card.lwdoc card-without-extension; do
    type=$(gio info -a standard::content-type "$prefix/$file" | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = application/x-labelwright-document ] || {
        echo "desktop integration: $file is typed \"$type\""; exit 1; }
done

# A double-click: GIO finds the menu entry for the type and starts the installed program on
# the document. Without a display there is nothing to click.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    update-desktop-database "$prefix/share/applications"
    cat > "$prefix/open.sh" <<OPEN
set -euo pipefail
export PATH="$prefix/bin:\$PATH" QT_QPA_PLATFORM=xcb
gio open "$prefix/Card.lwdoc"
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Card" | head -1)
[ -n "\$window" ]
pkill -f "$prefix/bin/labelwright" || true
OPEN
    xvfb-run -a -s "-screen 0 1280x960x24" bash "$prefix/open.sh"
fi
echo "desktop integration: installed and valid"
