#!/usr/bin/env bash
# Installs the build into a scratch prefix and lets the desktop's own tools judge what lands
# there: the menu entry (desktop-file-validate), the document type (update-mime-database
# compiles it and lists the *.lwdoc glob), the icon (well-formed SVG).
# Usage: desktop-install.sh BUILD_DIR
set -euo pipefail
build=$1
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
echo "desktop integration: installed and valid"
