#!/usr/bin/env bash
# Installs the build into a scratch prefix and lets the desktop's own tools judge what lands
# there: the program's modules in lib/labelwright (and the libraries they hold not among the
# program's own, readelf and ldd), the menu entry (desktop-file-validate), the document type (update-mime-database
# compiles it and lists the *.lwdoc glob and the type's icon; GIO, reading shared-mime-info
# from the private data folders, names the type of a saved document by its name and by its
# content alone), the icons (well-formed SVGs, PNGs of the theme's sizes as ImageMagick
# measures them), the software-centre entry (appstreamcli validate), and the installed
# program, which reads its resources from the installed share folder and not from the checkout
# it was built from (strace lists the files it opens); then a double-click's road: `gio open`
# on the document starts the installed program through the menu entry, and its window shows
# the document.
# Usage: desktop-install.sh BUILD_DIR [SOURCE_DIR]
set -euo pipefail
build=$1
source_dir=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
prefix=$(mktemp -d /tmp/lw-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/labelwright"
test -f "$prefix/share/labelwright/strings/en/cc.strings"
# The modules beside the program, where the installed program looks for them.
for module in "$build"/lib/labelwright/*.so; do
    [ -f "$prefix/lib/labelwright/$(basename "$module")" ] ||
        { echo "desktop integration: $(basename "$module") is not installed in lib/labelwright"; exit 1; }
done
# What the modules keep out of every start stays out of the program itself: Qt Network (and
# with it libproxy and the Kerberos stack), qpdf, libebook, poppler (with nss and lcms2).
if readelf -d "$prefix/bin/labelwright" | grep NEEDED | grep -E 'Qt6Network|qpdf|ebook|poppler'; then
    echo "desktop integration: the program links a library that belongs in its modules"; exit 1
fi
if ldd "$prefix/bin/labelwright" | grep -E 'Qt6Network|libproxy|krb5|gssapi|qpdf|ebook|poppler|libnss3|lcms2'; then
    echo "desktop integration: the program loads a library that belongs in its modules"; exit 1
fi
desktop-file-validate "$prefix/share/applications/org.labelwright.Labelwright.desktop"
grep -q '^Exec=labelwright %F$' "$prefix/share/applications/org.labelwright.Labelwright.desktop"
grep -q '^MimeType=application/x-labelwright-document;$' "$prefix/share/applications/org.labelwright.Labelwright.desktop"
grep -q '^Icon=org.labelwright.Labelwright$' "$prefix/share/applications/org.labelwright.Labelwright.desktop"
# Software centres match the AppStream id with the menu entry's file name.
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$source_dir/app/desktop/org.labelwright.Labelwright.metainfo.xml")
[ -f "$prefix/share/applications/$id.desktop" ] ||
    { echo "desktop integration: no menu entry $id.desktop for the AppStream id"; exit 1; }
update-mime-database "$prefix/share/mime"
grep -q '^50:application/x-labelwright-document:\*\.lwdoc$' "$prefix/share/mime/globs2"
python3 -c "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])" \
    "$prefix/share/icons/hicolor/scalable/apps/org.labelwright.Labelwright.svg"

# Icons: the program's and the document type's, scalable and in every fixed size.
for icon in apps/org.labelwright.Labelwright mimetypes/application-x-labelwright-document; do
    python3 -c "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])" \
        "$prefix/share/icons/hicolor/scalable/$icon.svg"
    for size in 16 22 24 32 48 64 128 256 512; do
        png="$prefix/share/icons/hicolor/${size}x${size}/$icon.png"
        [ "$(identify -format '%m %w %h' "$png")" = "PNG $size $size" ] ||
            { echo "desktop integration: $png is not a $size px PNG"; exit 1; }
    done
done
grep -q '^application/x-labelwright-document:application-x-labelwright-document$' \
    "$prefix/share/mime/icons"
appstreamcli validate --no-net "$prefix/share/metainfo/org.labelwright.Labelwright.metainfo.xml"
grep -q '<launchable type="desktop-id">org.labelwright.Labelwright.desktop</launchable>' \
    "$prefix/share/metainfo/org.labelwright.Labelwright.metainfo.xml"

# The installed program reads the installed resources, even with the checkout still in place.
cp -r "$source_dir/examples/envelope-10.lwdoc" "$prefix/envelope.lwdoc"
# LeakSanitizer cannot work under strace: the sanitizer build's leak check is off for this run.
env -u LABELWRIGHT_RESOURCES HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/home/.config" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    XDG_DATA_HOME="$prefix/home/.local/share" XDG_CACHE_HOME="$prefix/home/.cache" \
    strace -f -qq -e trace=openat -o "$prefix/opened" \
    "$prefix/bin/labelwright" export "$prefix/envelope.lwdoc" --format pdf --out "$prefix/out.pdf"
pdfinfo "$prefix/out.pdf" >/dev/null
# Nothing from the checkout or its build tree (resources, clip-art index, plug-ins).
if grep -F "\"$source_dir/" "$prefix/opened"; then
    echo "desktop integration: the installed program read files of the checkout"; exit 1
fi
grep -qF "\"$prefix/share/labelwright/" "$prefix/opened" ||
    { echo "desktop integration: the installed program read no installed resources"; exit 1; }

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
