#!/usr/bin/env bash
# A path drawn in the map browser reaches the placed picture: with "MapServiceHost" set as the
# README says (Defaults.plist) to a small map service on the loopback address whose static maps
# draw the path they are given (red on green), a copy of the #10 envelope is opened, its
# recipient block clicked, Insert > Google Maps… chosen; once the sender's map shows, two clicks
# and a double click on the map draw a path of three points, OK places the static picture and
# File > Export… writes a PDF. The service was asked for a path of exactly three points (the
# double click adds none), and the page pdftoppm renders shows the red path inside the green
# picture. Usage: map-path-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR. Screenshots are kept in
# OUTPUT_DIR (e2e-mappath-*.png).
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
import http.server, json, math, sys, zlib, struct, urllib.parse
def png(w, h, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * w for _ in range(h))
    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
def project(lat, lon, zoom):
    size = 256 * 2 ** zoom
    s = math.sin(max(-85.05, min(85.05, lat)) * math.pi / 180)
    return ((lon + 180) / 360 * size, (0.5 - math.log((1 + s) / (1 - s)) / (4 * math.pi)) * size)
# The 500 by 300 picture: green, the path red and 7 pixels wide.
def staticmap(lat, lon, zoom, path):
    w, h = 500, 300
    rows = [bytearray(bytes((30, 160, 60)) * w) for _ in range(h)]
    cx, cy = project(lat, lon, zoom)
    pts = [(x - cx + w / 2, y - cy + h / 2) for x, y in (project(a, b, zoom) for a, b in path)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            x, y = x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps
            for dy in range(-3, 4):
                for dx in range(-3, 4):
                    px, py = int(x) + dx, int(y) + dy
                    if 0 <= px < w and 0 <= py < h:
                        rows[py][3 * px:3 * px + 3] = bytes((220, 20, 20))
    raw = b"".join(b"\0" + bytes(r) for r in rows)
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
            path = [tuple(map(float, p.split(","))) for p in query.get("path", [""])[0].split("|") if p]
            with open(sys.argv[3], "a") as log:
                log.write(json.dumps(path) + "\n")
            lat, lon = map(float, query["center"][0].split(","))
            body = staticmap(lat, lon, int(query["zoom"][0]), path)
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
: > "$work/paths.txt"
python3 "$work/service.py" "$work/port" "$work/searches.txt" "$work/paths.txt" &
service=$!
e2e_map_start
{ e2e_map_session mappath; cat <<SESSION
sheet=\$(xdotool search --onlyvisible --name '^Google Maps' | tail -1)
eval "\$(xdotool getwindowgeometry --shell \$sheet)"
sx=\$X; sy=\$Y; sw=\$WIDTH; sh=\$HEIGHT
# Two clicks and a double click on the map: a path of three points.
for point in "35 35" "60 30" "65 55"; do
    set -- \$point
    xdotool mousemove --sync \$((sx + sw * \$1 / 100)) \$((sy + sh * \$2 / 100))
    sleep 0.4
    if [ "\$1" = 65 ]; then xdotool click --repeat 2 --delay 90 1; else xdotool click 1; fi
    sleep 0.8
done
shot 4-path-drawn
# OK: the last button, at the sheet's bottom right.
xdotool mousemove --sync \$((sx + sw - 55)) \$((sy + sh - 22)) click 1
sleep 1
shot 4b-ok
xdotool windowfocus --sync \$window
wait_colour 5-placed 30 160 60

export_pdf "$target"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: paths asked for:"; cat "$work/paths.txt"
[ -f "$target" ] || { echo "e2e: the export wrote no PDF"; cat "$work/app.log"; exit 1; }
python3 - "$work/paths.txt" <<'CHECK'
import json, sys
paths = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
assert len(paths) == 1, "the service was asked for %d static maps" % len(paths)
assert len(paths[0]) == 3, "the path has %d points, not the 3 clicked: %r" % (len(paths[0]), paths[0])
assert len({tuple(p) for p in paths[0]}) == 3, "a point is there twice: %r" % paths[0]
CHECK
pdfimages -list "$target"
pdfimages -list "$target" | awk 'NR > 2 && $4 == 500 && $5 == 300 { found = 1 } END { exit !found }' || {
    echo "e2e: no 500 x 300 picture in the PDF"; exit 1; }
pdftoppm -r 144 -png -singlefile "$target" "$work/page"
cp "$work/page.png" "$out/e2e-mappath-9-exported-page.png"
red=$(python3 "$work/count.py" "$work/page.png" 220 20 20)
green=$(python3 "$work/count.py" "$work/page.png" 30 160 60)
echo "e2e: the exported page has $red path pixels on $green map pixels"
[ "$green" -gt 20000 ] || { echo "e2e: the map picture is not on the page"; exit 1; }
[ "$red" -gt 300 ] || { echo "e2e: the path is not in the placed picture"; exit 1; }
echo "e2e: passed; screenshots in $out"
