#!/usr/bin/env bash
# A merged picture filled from a photo library as a user does it: a small iPhoto library of
# three photos in three colours lies in the private home's Pictures folder; Edit > Preferences
# (Ctrl+,), Alt+I for the iPhoto library's Choose…, the library's folder typed in full into the
# folder dialog, Return, and the window closed (Ctrl+W). Then open a copy of the postcard, click
# its picture, open the properties panel on its Image sheet (Ctrl+4), tick "Merged Image",
# switch the merge source to iPhoto (the import sheet opens), press Ctrl+A in the album list
# (all photos of "Photos"), Choose, save. The command-line print then prints three cards (three
# contacts) to PDF; pdfimages must find the three photos, one a card.
# Usage: merged-pictures-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-photos-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfimages md5sum
e2e_example postcard
library="$work/home/Pictures/iPhoto Library"

# The user's photo library (pictures and the library's own album list, none of the program's
# files); the program is told where it is through Preferences below.
python3 - "$library" <<'SETUP'
import os, plistlib, struct, sys, zlib
library = sys.argv[1]
os.makedirs(library, exist_ok=True)

def png(path, width, height, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

images = {}
for key, (name, size, rgb) in enumerate([("red", (30, 20), (220, 20, 20)),
                                         ("green", (40, 20), (20, 200, 20)),
                                         ("blue", (50, 20), (20, 20, 220))], start=1):
    path = os.path.join(library, name + ".png")
    png(path, *size, rgb)
    images[str(key)] = {"Caption": name, "ImagePath": path, "ThumbPath": path, "MediaType": "Image"}
plistlib.dump({"Archive Path": library, "Master Image List": images,
               "List of Albums": [{"AlbumId": 100, "AlbumName": "Library", "Master": True,
                                   "KeyList": ["1", "2", "3"]}],
               "List of Rolls": [{"RollName": "Holiday", "KeyList": ["1", "2", "3"]}]},
              open(os.path.join(library, "AlbumData.xml"), "wb"))
SETUP

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-photos-\$1.png"; }
# Edit > Preferences, General: Alt+I presses the iPhoto library's Choose…; the folder is typed.
xdotool windowfocus --sync \$window
xdotool key --clearmodifiers ctrl+comma
prefs=\$(timeout 30 xdotool search --sync --onlyvisible --name "^General\\\$" | head -1)
xdotool windowfocus --sync \$prefs
sleep 1
xdotool key --clearmodifiers alt+i
folder_dialog "Choose the iPhoto library" "$library" 0-library-typed
shot 0-library-chosen
xdotool windowfocus --sync \$prefs || true
xdotool key --clearmodifiers ctrl+w
sleep 1.5
xdotool windowfocus --sync \$window
sleep 0.5
shot 1-opened
# The picture covers the card: click its sun.
read sx sy < <(python3 "$probe" color-center "$out/e2e-photos-1-opened.png" 255 202 40 960)
xdotool mousemove --sync \$sx \$sy click 1
sleep 1
# Window > Inspector > Image shows the panel on that sheet.
xdotool key --clearmodifiers ctrl+4
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Image\\\$" | head -1)
sleep 1.5
xdotool windowfocus --sync \$panel || true
sleep 0.5
shot 2-panel
# "Merged Image", the box above the merge source pop-up, the last control at the panel's lower
# left; the pop-up opened with a click, iPhoto found by typing its first letters.
eval \$(xdotool getwindowgeometry --shell \$panel)
xdotool mousemove --sync \$((X + 15)) \$((Y + HEIGHT - 50)) click 1
sleep 1
shot 2-merged
xdotool mousemove --sync \$((X + 70)) \$((Y + HEIGHT - 20)) click 1
sleep 1
shot 3-source-open
xdotool type --delay 100 ip
xdotool key --clearmodifiers Return
sheet=\$(timeout 30 xdotool search --sync --onlyvisible --name "^iPhoto\\\$" | head -1)
sleep 2
shot 4-sheet
xdotool windowfocus --sync \$sheet || true
xdotool key --clearmodifiers ctrl+a
sleep 1
shot 5-all-selected
xdotool key --clearmodifiers Return
sleep 1.5
shot 6-chosen
xdotool windowfocus --sync \$window
sleep 0.5
cp "$saved" "$work/before-save"
xdotool key --clearmodifiers ctrl+s
saved_after
sleep 0.5
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

# Preferences kept the library typed into its folder dialog.
python3 - "$work/home/.config/Labelwright/Defaults.plist" "$library" <<'KEPT'
import os, plistlib, sys
kept = plistlib.load(open(sys.argv[1], "rb")).get("iPhotoLibraryPath")
assert kept and os.path.realpath(kept) == os.path.realpath(sys.argv[2]), "the iPhoto library kept is %r" % kept
KEPT

# The saved picture lists the three photos, in the grid's order.
python3 "$probe" record "$saved" "$work/saved.thread"
python3 - "$work/saved.thread" "$library" <<'SAVED'
import os, plistlib, sys
picture = plistlib.load(open(sys.argv[1], "rb"))["Document Contents"][0]["Components"][0]
paths = picture.get("DataArray")
expected = [os.path.join(sys.argv[2], n + ".png") for n in ("red", "green", "blue")]
assert paths == expected, "the merged picture lists %r" % (paths,)
assert picture["Picture Source"] in ("1", 1), picture["Picture Source"]
SAVED

printf 'BEGIN:VCARD\nVERSION:3.0\nN:%s;Ann;;;\nFN:Ann %s\nEND:VCARD\n' One One Two Two Three Three \
    > "$work/three.vcf"
from_terminal "$app" print "$doc" --contacts "$work/three.vcf" --pdf "$out/e2e-photos-cards.pdf" 2>"$work/print.log" || {
    echo "e2e: printing failed"; cat "$work/print.log"; exit 1; }
pdfimages -list "$out/e2e-photos-cards.pdf" | tee "$work/images.txt"
mkdir -p "$work/images"
pdfimages -png "$out/e2e-photos-cards.pdf" "$work/images/img"
python3 - "$work/images.txt" "$work/images" <<'CHECK'
import hashlib, os, sys
rows = [line.split() for line in open(sys.argv[1]).read().splitlines()[2:] if line.strip()]
sizes = sorted({(int(r[3]), int(r[4])) for r in rows if r[2] == "image"})
photos = [s for s in sizes if s in {(30, 20), (40, 20), (50, 20)}]
assert photos == [(30, 20), (40, 20), (50, 20)], "the three photos are not all printed: %s" % sizes
pages = {}
for r in rows:
    if r[2] == "image" and (int(r[3]), int(r[4])) in photos:
        pages.setdefault(int(r[0]), set()).add((int(r[3]), int(r[4])))
assert sorted(len(v) for v in pages.values()) == [1, 1, 1], "one photo a card: %s" % pages
digests = {hashlib.md5(open(os.path.join(sys.argv[2], f), "rb").read()).hexdigest()
           for f in os.listdir(sys.argv[2])}
assert len(digests) >= 3, "fewer than three different images"
CHECK
echo "e2e: passed; screenshots in $out"
