#!/usr/bin/env bash
# The map browser as a user runs it: with "MapServiceHost" naming a small map service on the
# loopback address (started and stopped here), a copy of the #10 envelope is opened, its
# recipient block clicked, Insert > Google Maps… chosen; the sheet shows the sender's address
# and its map; the recipient's address is typed with Return, the map moves there, and OK places
# the service's static picture (green) on the envelope. File > Export… writes a PDF; pdfimages
# finds the 500 x 300 picture in it and pdftoppm shows it green at the page's centre, where it
# was placed. Usage: map-browser-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR. Screenshots are kept
# in OUTPUT_DIR (e2e-map-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
command -v pdfimages >/dev/null || { echo "e2e: pdfimages is missing (scripts/setup installs poppler-utils)"; exit 1; }
e2e_example envelope-10
mkdir -p "$work/out"
target="$work/out/map.pdf"

# The map service: every search finds the same place; tiles are blue at the zoom the program
# asks for and grey otherwise, so the screen shows when the map went to the address; static
# maps are green. Searched texts are written to searches.txt, one a line.
cat > "$work/service.py" <<'PY'
import http.server, json, sys, zlib, struct, urllib.parse
def png(w, h, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * w for _ in range(h))
    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        kind = "image/png"
        if url.path == "/search":
            with open(sys.argv[2], "a") as log:
                log.write(query["q"][0] + "\n")
            body = json.dumps([{"lat": "39.799", "lon": "-89.644"}]).encode()
            kind = "application/json"
        elif url.path.startswith("/tile/"):
            body = png(256, 256, (90, 140, 230) if url.path.startswith("/tile/13/") else (200, 200, 200))
        elif url.path == "/staticmap":
            body = png(500, 300, (30, 160, 60))
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
open(sys.argv[1], "w").write(str(server.server_port))
server.serve_forever()
PY
: > "$work/searches.txt"
python3 "$work/service.py" "$work/port" "$work/searches.txt" &
service=$!
e2e_map_start
{ e2e_map_session map; cat <<SESSION
head -1 "$work/searches.txt" > "$work/first-search"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 '1200 Maple Avenue, Springfield, IL'
xdotool key --clearmodifiers Return
for _ in \$(seq 1 50); do [ "\$(wc -l < "$work/searches.txt")" -ge 2 ] && break; sleep 0.2; done
sleep 1
shot 4-recipient-map
# OK is the last button (Tab order: address, buttons).
xdotool key --clearmodifiers Tab Tab Tab Tab space
xdotool windowfocus --sync \$window
wait_colour 5-placed 30 160 60

export_pdf "$target"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: searches:"; cat "$work/searches.txt"
grep -q '^100 Main Street Springfield' "$work/first-search" || {
    echo "e2e: the map did not open on the sender's address"; exit 1; }
sed -n 2p "$work/searches.txt" | grep -qx '1200 Maple Avenue, Springfield, IL' || {
    echo "e2e: the typed address was not searched"; exit 1; }
[ -f "$target" ] || { echo "e2e: the export wrote no PDF"; cat "$work/app.log"; exit 1; }
echo "e2e: pictures in the PDF:"; pdfimages -list "$target"
pdfimages -list "$target" | awk 'NR > 2 && $4 == 500 && $5 == 300 { found = 1 } END { exit !found }' || {
    echo "e2e: no 500 x 300 picture in the PDF"; exit 1; }
pdftoppm -r 72 -png -singlefile "$target" "$work/page"
read pw ph < <(identify -format '%w %h\n' "$work/page.png")
centre=$(convert "$work/page.png" -crop "20x20+$((pw / 2 - 10))+$((ph / 2 - 10))" -depth 8 -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:)
echo "e2e: the page centre is $centre"
python3 - $centre <<'CHECK'
import sys
r, g, b = map(int, sys.argv[1:4])
assert abs(r - 30) < 12 and abs(g - 160) < 12 and abs(b - 60) < 12, "the map is not at the centre"
CHECK
echo "e2e: passed; screenshots in $out"
