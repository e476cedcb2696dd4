#!/usr/bin/env bash
# Choosing contacts as a user does: three cards in the private home's address-book folder, the
# #10 envelope opened and its contacts pane shown (Window > Contacts > Recipients); type "smi" in the pane's search field,
# click the first row (John Smith), press Down (Blacksmith Inc., a Berlin company), save; undo,
# save. Python's plistlib reads "Person To" of each saved record: the company, then John Smith.
# Usage: contacts-click-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-contacts-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

cards="$work/home/.local/share/contacts"
mkdir -p "$cards"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\nADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n' > "$cards/smith.vcf"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Blacksmith Inc.\r\nORG:Blacksmith Inc.\r\nX-ABShowAs:COMPANY\r\nADR;TYPE=WORK:;;Hauptstr. 5;Berlin;;10115;Germany\r\nEND:VCARD\r\n' > "$cards/blacksmith.vcf"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Adams;Zoe;;;\r\nFN:Zoe Adams\r\nEND:VCARD\r\n' > "$cards/adams.vcf"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-contacts-\$1.png"; }
save() {
    cp "$saved" "$work/before-save"
    xdotool key --clearmodifiers ctrl+s
    saved_after
    sleep 0.5
}

menu_letters w o r
shot 1-opened
# The contact list is the only box of its blue-grey; the search field sits just above it.
read lx ly lw lh < <(python3 - "$probe" "$out/e2e-contacts-1-opened.png" <<'BOX'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)
width, height, px = probe.read_ppm(sys.argv[2])
xs, ys = [], []
for y in range(height):
    for x in range(width // 2):
        i = (y * width + x) * 3
        if (px[i], px[i + 1], px[i + 2]) == (212, 219, 228):
            xs.append(x)
            ys.append(y)
if not xs:
    raise SystemExit("no contact list on the screen")
print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
BOX
)
xdotool mousemove --sync \$((lx + 40)) \$((ly - 16)) click 1
sleep 0.3
xdotool type --delay 80 smi
sleep 1
shot 2-searched
xdotool mousemove --sync \$((lx + 40)) \$((ly + 8)) click 1
sleep 0.5
xdotool key Down
sleep 1
shot 3-chosen
save
python3 "$probe" record "$saved" "$work/chosen.thread"

xdotool key --clearmodifiers ctrl+z
sleep 1
save
shot 4-undone-saved
python3 "$probe" record "$saved" "$work/undone.thread"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 - "$probe" "$work/chosen.thread" "$work/undone.thread" <<'CHECK'
import importlib.util, plistlib, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)

def person_to(path):
    root = plistlib.load(open(path, "rb"))
    assert "Person To" in root, "no Person To in %s" % path
    found = []
    def walk(value):
        if isinstance(value, (bytes, str)):
            found.append(value if isinstance(value, str) else value.decode("utf-8", "replace"))
        elif isinstance(value, dict):
            for v in value.values():
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)
    walk(root["Person To"])
    return "\n".join(found)

chosen, undone = person_to(sys.argv[2]), person_to(sys.argv[3])
print("e2e: Person To after choosing:", " ".join(l for l in chosen.splitlines() if l.startswith(("FN", "ORG"))))
print("e2e: Person To after undoing:", " ".join(l for l in undone.splitlines() if l.startswith(("FN", "ORG"))))
assert "Blacksmith Inc." in chosen and "Berlin" in chosen, "the chosen company is not the recipient"
assert "John Smith" in undone or "Smith;John" in undone, "undo did not bring John Smith back"
assert "Blacksmith" not in undone, "undo left the company as recipient"

def strings_in(value, out):
    """Every string of a record, also inside the binary property lists its objects keep."""
    if isinstance(value, str):
        out.append(value)
    elif isinstance(value, bytes) and value.startswith(b"bplist00"):
        strings_in(plistlib.loads(value), out)
    elif isinstance(value, dict):
        for v in value.values():
            strings_in(v, out)
    elif isinstance(value, list):
        for v in value:
            strings_in(v, out)
    return out

root = plistlib.load(open(sys.argv[2], "rb"))
texts = strings_in(root["Document Contents"], [])
assert any("Berlin" in s for s in texts), "the recipient block does not show Berlin"
CHECK
echo "e2e: passed; screenshots in $out"
