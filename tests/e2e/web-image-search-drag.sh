#!/usr/bin/env bash
# A web image search as a user runs it: with "ImageSearchHost" naming a small picture service
# on the loopback address (started and stopped here), the clip-art pane is opened (Window >
# Clipart > Clipart Collection, by the menu's letters), its search field is
# switched to "Internet", "leaf" is searched, the first result is dragged onto the paper of a
# copy of the #10 envelope and the document saved. Python's plistlib finds the new picture
# beside the example's two address blocks. Usage: web-image-search-drag.sh LABELWRIGHT
# SOURCE_DIR OUTPUT_DIR. Screenshots are kept in OUTPUT_DIR (e2e-websearch-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

# The picture service: three results a page (the search ends at once), green thumbnails and
# full pictures.
cat > "$work/service.py" <<'PY'
import http.server, json, sys, zlib, struct
def png(w, h, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * w for _ in range(h))
    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        base = "http://127.0.0.1:%d" % self.server.server_port
        if self.path.startswith("/ajax/"):
            results = [{"tbUrl": base + "/thumb/%d.png" % i, "url": base + "/full/%d.png" % i,
                        "originalContextUrl": "https://pictures.example/leaf/%d" % i,
                        "contentNoFormatting": "leaf %d" % i, "titleNoFormatting": "Leaf"}
                       for i in range(3)]
            body = json.dumps({"responseData": {"results": results}}).encode()
        elif self.path.startswith("/thumb/"):
            body = png(40, 30, (40, 160, 40))
        elif self.path.startswith("/full/"):
            body = png(120, 90, (40, 160, 40))
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
open(sys.argv[1], "w").write(str(server.server_port))
server.serve_forever()
PY
python3 "$work/service.py" "$work/port" &
service=$!
e2e_at_exit='kill $service 2>/dev/null || true'
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

# The search service on the loopback address: "ImageSearchHost" is a setting no window offers,
# so it is the one setting written here.
python3 -c 'import plistlib, sys
plistlib.dump({"ImageSearchHost": "http://127.0.0.1:" + sys.argv[2]}, open(sys.argv[1], "wb"))' \
    "$work/home/.config/Labelwright/Defaults.plist" "$port"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-websearch-\$1.png"; }
open_clipart_search "$out/e2e-websearch-1-opened.png"
xdotool type --delay 80 leaf
# The search field's mode menu lies at its left end.
xdotool mousemove --sync \$((gl + 12)) \$((gt - 16)) click 1
sleep 0.8
xdotool key Down Down Return
sleep 3
shot 2-searched
drop_first_picture \$gl \$gt "$out/e2e-websearch-2-searched.png"
sleep 3
shot 3-dropped
save_record "$work/dropped.thread"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: objects after the drop:"; python3 "$probe" objects "$work/dropped.thread"
python3 "$probe" one-dropped-picture "$work/dropped.thread"
echo "e2e: passed; screenshots in $out"
