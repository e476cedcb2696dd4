# The shared start of the window tests, sourced once `app`, `source_dir` and `out` are set: the
# tools are checked and a private work folder with its own home is made (removed at exit).
probe="$source_dir/tests/e2e/screen_probe.py"

for tool in xvfb-run xdotool import convert python3; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)"; exit 1; }
done

# e2e_need TOOL...: the journey's own outside judges are there.
e2e_need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)"; exit 1; }
    done
}

# Journeys run several at a time. `xvfb-run -a` takes the first display number whose lock file
# is missing, so two journeys starting together could both take it and one X server would fail
# to start: each journey begins its search at a number of its own.
xvfb-run() { command xvfb-run -n $((100 + RANDOM % 800)) "$@"; }

# e2e_run_session [SCRIPT]: the session script (by default $work/session.sh) run under a virtual
# X server; when it fails, the program's log is shown and the journey fails.
e2e_run_session() {
    xvfb-run -a -s "-screen 0 1280x960x24" bash "${1:-$work/session.sh}" || {
        echo "e2e: the session failed"; e2e_show_logs; exit 1; }
}

# e2e_printed PDF: the PDF a session printed is there and not empty.
e2e_printed() {
    [ -s "$1" ] || { echo "e2e: no PDF was printed"; e2e_show_logs; exit 1; }
}

work=$(mktemp -d /tmp/lw-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.config/Labelwright" "$out"
# from_terminal [NAME=VALUE...] COMMAND...: the program's command line as a user runs it from a
# terminal after the journey's session: the journey's home, no platform asked for, and a display
# named that no X server answers any more (the ended session's). A command opens no window and
# must not need one.
from_terminal() {
    local n=900
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    mkdir -p "$work/home/runtime" && chmod 700 "$work/home/runtime"
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
        XDG_RUNTIME_DIR="$work/home/runtime" LABELWRIGHT_RESOURCES="$source_dir/resources" \
        DISPLAY=":$n" "$@"
}
# e2e_example NAME: a private copy of examples/NAME.lwdoc in `doc` (also `saved`: the file a
# save replaces; `python3 "$probe" record "$saved" OUT` writes its record to OUT).
e2e_example() {
    doc="$work/$1.lwdoc"
    cp -r "$source_dir/examples/$1.lwdoc" "$doc"
    saved="$doc"
}

# e2e_session_tools: shell functions for session scripts. `drag SX SY DX DY` presses the
# first button at one screen point, moves to the other in twelve steps and lets go there.
e2e_session_tools() {
    echo "probe=\"$probe\" xdotool_error=\"$work/xdotool-error\" docname=\"$(basename "${doc:-}" .lwdoc)\""
    cat <<'TOOLS'
# xdotool's searches stop with "BadWindow" when a window goes away while they look at it (the
# program maps and unmaps its panels as it starts). A search that meets that is asked again,
# within its own time limit when it has one (`timeout N xdotool search ...`); every other
# failure stays a failure.
xdotool() {
    [ "${1:-}" = search ] || { command xdotool "$@"; return; }
    local out rc
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        out=$(command xdotool "$@" 2>"$xdotool_error") && { [ -z "$out" ] || echo "$out"; return 0; }
        rc=$?
        grep -q BadWindow "$xdotool_error" || { cat "$xdotool_error" >&2; return $rc; }
        sleep 0.2
    done
    cat "$xdotool_error" >&2; return $rc
}
timeout() {
    [ "${2:-}" = xdotool ] && [ "${3:-}" = search ] || { command timeout "$@"; return; }
    local end=$((SECONDS + $1)) out rc
    shift 2
    while :; do
        out=$(command timeout $((end - SECONDS > 0 ? end - SECONDS : 1)) xdotool "$@" 2>"$xdotool_error") \
            && { [ -z "$out" ] || echo "$out"; return 0; }
        rc=$?
        if grep -q BadWindow "$xdotool_error" && [ $SECONDS -lt $end ]; then sleep 0.2; continue; fi
        cat "$xdotool_error" >&2; return $rc
    done
}
# `hide_panel`: the properties panel opens with the first document window; without a window
# manager it would sit over the canvas and the page navigator. Window > Hide Inspector
# (Ctrl+Shift+I) in the window `$window` closes it, as a user would; it stays closed for the
# next start of the same home.
hide_panel() {
    local shown=
    for _ in $(seq 1 12); do
        shown=$(xdotool search --maxdepth 1 --onlyvisible --pid $pid 2>/dev/null | grep -vx "$window" | head -1) && break
        sleep 0.25
    done
    [ -n "$shown" ] || return 0
    xdotool windowfocus --sync $window 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+shift+i
    # Closed when three searches in a row find no other window (a search can miss one under load).
    local missed=0
    for _ in $(seq 1 40); do
        sleep 0.25
        if xdotool search --maxdepth 1 --onlyvisible --pid $pid 2>/dev/null | grep -qvx "$window"; then
            missed=0
        else
            missed=$((missed + 1))
            [ $missed -lt 3 ] || return 0
        fi
    done
    echo "e2e: the properties panel did not close" >&2; return 1
}
# `dismiss_welcome`: a start without documents shows the welcome window in front of the first
# one; Escape closes it as a user would (its "Show at launch" box stays as it was). Under load a
# key can reach the window before it takes the keyboard, and a search can miss a window that is
# still there: the window counts as closed only when three searches in a row do not find it,
# and Escape is pressed again when it is still up two seconds after the last press.
dismiss_welcome() {
    local welcome missed=0 seen=0
    welcome=$(timeout 60 xdotool search --sync --onlyvisible --name "^Welcome to" | head -1)
    xdotool windowfocus --sync $welcome 2>/dev/null || true
    xdotool key --clearmodifiers Escape
    for _ in $(seq 1 80); do
        sleep 0.25
        if welcome=$(xdotool search --onlyvisible --name "^Welcome to" 2>/dev/null | head -1) && [ -n "$welcome" ]; then
            missed=0
            seen=$((seen + 1))
            if [ $seen -ge 8 ]; then
                seen=0
                xdotool windowfocus --sync $welcome 2>/dev/null || true
                xdotool key --clearmodifiers Escape
            fi
        else
            missed=$((missed + 1))
            [ $missed -lt 3 ] || return 0
        fi
    done
    echo "e2e: the welcome window did not close" >&2; return 1
}
# `file_menu_row N PREFIX`: the File menu of `$window` opened (X and Y its geometry), the
# pointer on its Nth row from the bottom; the screenshots before and with the menu are kept as
# PREFIX-before.png and PREFIX-menu.png.
file_menu_row() {
    xdotool windowfocus --sync "$window" || true
    sleep 0.5
    import -window root "$2-before.png"
    xdotool mousemove --sync $((X + 20)) $((Y + 11)) click 1
    sleep 1
    import -window root "$2-menu.png"
    read ix iy < <(python3 "$probe" menu-rows "$2-before.png" "$2-menu.png" | tail -$1 | head -1)
    xdotool mousemove --sync $((ix + 30)) $((iy + 3))
    sleep 0.3
    xdotool mousemove --sync $ix $iy
    sleep 0.3
}
# `save_as_dialog PATH [SHOT]`: in the file dialog a save opened ("Save…"), the file name field
# replaced by PATH (the shot SHOT taken of it when given), Return, and a wait until PATH exists.
save_as_dialog() {
    local dialog= candidate
    for candidate in $(xdotool search --onlyvisible --name "Save" 2>/dev/null); do dialog=$candidate; done
    [ -n "$dialog" ] || { echo "e2e: no save dialog" >&2; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 10))
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.5
    [ -z "${2:-}" ] || shot "$2"
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 100); do [ -f "$1" ] && break; sleep 0.2; done
    sleep 1
}
# `folder_dialog TITLE PATH [SHOT]`: in the folder dialog titled TITLE (it is waited for), the
# folder's name field replaced by PATH typed in full (the shot SHOT taken of it when given),
# Return, and a wait until the dialog has gone.
folder_dialog() {
    local dialog
    dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -1)
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$2"
    sleep 0.5
    [ -z "${3:-}" ] || shot "$3"
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 40); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || { sleep 0.5; return 0; }
        sleep 0.25
    done
    echo "e2e: the folder dialog \"$1\" did not close" >&2; return 1
}
# `panel_path TITLE PATH`: in Qt's file panel titled like TITLE, whose name field has the
# focus, the field's text replaced by PATH pasted from the clipboard (typed letter by letter,
# some were lost under load as the field's completer opened) and taken with Return; pasted and
# taken again while the panel stays open.
panel_path() {
    local attempt
    printf '%s' "$2" | xclip -selection clipboard -i
    for attempt in 1 2 3; do
        xdotool key --clearmodifiers ctrl+a
        xdotool key --clearmodifiers ctrl+v
        sleep 0.5
        xdotool key --clearmodifiers Return
        for _ in $(seq 1 20); do
            xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || { sleep 0.5; return 0; }
            sleep 0.25
        done
        echo "e2e: the panel \"$1\" is still open after pasting $2 (try $attempt)" >&2
    done
    return 1
}
# `menu_letters TOP LETTER...` chooses a menu item of `$window` by the keyboard: Alt+TOP opens
# the menu, then one underlined letter per level (the letters the menus give themselves), e.g.
# `menu_letters w l c` for Window > Clipart > Clipart Collection.
menu_letters() {
    xdotool windowfocus --sync $window 2>/dev/null || true
    xdotool key --clearmodifiers alt+$1
    shift
    for letter in "$@"; do
        sleep 0.4
        xdotool key --clearmodifiers "$letter"
    done
    sleep 1
}
# `new_window NAME ID...` prints the newest visible window named like NAME that is none of the
# windows given after it.
new_window() {
    local name=$1; shift
    for _ in $(seq 1 60); do
        for id in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
            case " $* " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
        done
        sleep 0.5
    done
    echo "e2e: no window named $name appeared" >&2; return 1
}
# `open_import_item N FILE SHOTS`: File > Import Contacts in the window `$window` and the Nth
# item of its submenu (1 From Text File…, 2 From vCard File…), FILE typed into the open panel
# and Return. SHOTS is the screenshots' path and name start: "SHOTS-1-opened.png" (taken when
# missing) is the window before, then "-2-file-menu", "-3-import-menu" and "-4-open-panel".
open_import_item() {
    [ -f "$3-1-opened.png" ] || import -window root "$3-1-opened.png"
    eval "$(xdotool getwindowgeometry --shell $window)"
    xdotool mousemove --sync $((X + 20)) $((Y + 11)) click 1
    sleep 1
    import -window root "$3-2-file-menu.png"
    # Import Contacts is the seventh row from the bottom of the File menu (above Change
    # Layout…, Update Linked Data, Calibrate Printer…, Merge Printing…, Print… and Quit).
    read ix iy < <(python3 "$probe" menu-rows "$3-1-opened.png" "$3-2-file-menu.png" | tail -7 | head -1)
    xdotool mousemove --sync $((ix + 30)) $((iy + 3))
    sleep 0.3
    xdotool mousemove --sync $ix $iy click 1
    sleep 1
    # The submenu opened by the click takes the keys.
    for _ in $(seq 1 "$1"); do xdotool key --clearmodifiers Down; done
    sleep 0.5
    import -window root "$3-3-import-menu.png"
    xdotool key --clearmodifiers Return
    panel=$(new_window "^Open" "$window")
    xdotool windowfocus --sync "$panel" || true
    sleep 1
    xdotool type --delay 10 "$2"
    sleep 0.3
    import -window root "$3-4-open-panel.png"
    xdotool key --clearmodifiers Return
}
# `open_text_import FILE SHOTS`: a text file of contacts up to the import dialog, left open
# (its id in `dialog`; "SHOTS-5-import-dialog.png" taken).
open_text_import() {
    open_import_item 1 "$1" "$2"
    dialog=$(new_window "^Import\$" "$window")
    xdotool windowfocus --sync "$dialog" || true
    sleep 1
    import -window root "$2-5-import-dialog.png"
}
# `back_to_window SHOT`: once the import is over, the document window focused again and its
# screenshot SHOT taken. The import is over when its windows (the open panel, the import dialog
# and the "Importing" sheet of a long import, which blocks the window's keys) have gone: under
# load a large file takes far longer than any fixed wait. A search can miss a window that is
# still there, so they count as gone when four searches in a row find none.
back_to_window() {
    local missed=0
    for _ in $(seq 1 480); do
        sleep 0.25
        if xdotool search --onlyvisible --name '^(Open.*|Import|Importing)$' >/dev/null 2>&1; then
            missed=0
        else
            missed=$((missed + 1))
            [ $missed -lt 4 ] && continue
            break
        fi
    done
    [ $missed -ge 4 ] || { echo "e2e: the import did not end" >&2; return 1; }
    sleep 1
    xdotool windowfocus --sync "$window" || true
    sleep 0.5
    import -window root "$1"
}
# `import_contacts FILE SHOTS` imports a text file of contacts as a user does: File > Import
# Contacts > From Text File…, the file typed into the open panel, the import dialog's OK
# ("SHOTS-6-imported.png" after).
import_contacts() {
    open_text_import "$1" "$2"
    xdotool key --clearmodifiers Return
    back_to_window "$2-6-imported.png"
}
# `import_vcards FILE SHOTS`: a vCard file imported, File > Import Contacts > From vCard File…
# ("SHOTS-6-imported.png" after).
import_vcards() {
    open_import_item 2 "$1" "$2"
    back_to_window "$2-6-imported.png"
}
drag() {
    xdotool mousemove --sync "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10 11 12; do
        xdotool mousemove --sync $(($1 + ($3 - $1) * step / 12)) $(($2 + ($4 - $2) * step / 12))
        sleep 0.15
    done
    sleep 0.5
    xdotool mouseup 1
}
# `end_session`: the program stopped and waited for.
end_session() {
    kill $pid
    wait $pid 2>/dev/null || true
}
# `open_clipart_search PNG`: the side catalog on its clip-art pane (Window > Clipart > Clipart
# Collection, by the menu's letters), its screenshot kept as PNG, the picture grid's origin in
# `gl` and `gt`, and a click into the search field just above the grid.
open_clipart_search() {
    menu_letters w l c
    sleep 1
    import -window root "$1"
    read gl gt < <(python3 "$probe" grid-origin "$1")
    xdotool mousemove --sync $((gl + 60)) $((gt - 16)) click 1
    sleep 0.5
}
# `drop_first_picture GL GT SHOT`: the first cell of the picture grid whose origin is GL, GT
# dragged onto the middle of the paper's lower left, the paper found in the screenshot SHOT.
drop_first_picture() {
    local left top width height
    read left top width height < <(python3 "$probe" page-rect "$3")
    drag $(($1 + 40)) $(($2 + 40)) $((left + width / 4)) $((top + height * 3 / 4))
}
# `choose_box_tool SHOT`: the box tool chosen in the toolbar; its icon is the only light-blue
# fill of the toolbar in the screenshot SHOT.
choose_box_tool() {
    local tx ty
    read tx ty < <(python3 "$probe" color-center "$1" 170 190 220 80)
    xdotool mousemove --sync $tx $ty click 1
    sleep 0.5
}
# `draw_box SHOT X0 Y0 X1 Y1 [PAGE_WIDTH]`: with a drawing tool chosen, a drag from one page
# point to the other (points of a page PAGE_WIDTH points wide, 684 by default: the #10
# envelope), the paper found in the screenshot SHOT; sets left, top, width, height and scale.
draw_box() {
    read left top width height < <(python3 "$probe" page-rect "$1")
    scale=$(python3 -c "print($width / ${6:-684})")
    local x0 y0 x1 y1
    read x0 y0 x1 y1 < <(python3 -c "print(*(round(o + p * $scale) for o, p in
        (($left, $2), ($top, $3), ($left, $4), ($top, $5))))")
    xdotool mousemove --sync $x0 $y0
    sleep 0.3
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --sync $((x0 + (x1 - x0) * step / 10)) $((y0 + (y1 - y0) * step / 10))
        sleep 0.1
    done
    xdotool mouseup 1
    sleep 1
}
# `select_all_contacts SHOT`: a click into the contacts pane's table (found in the screenshot
# SHOT) and Ctrl+A.
select_all_contacts() {
    local lx ly lw lh
    read lx ly lw lh < <(python3 "$probe" contacts-box "$1")
    xdotool mousemove --sync $((lx + 40)) $((ly + 8)) click 1
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    sleep 1
}
# `open_print_sheet [OTHER...]`: Ctrl+P in the document window; the print sheet (titled like
# the document, none of the windows OTHER) in `sheet`, focused.
open_print_sheet() {
    xdotool key --clearmodifiers ctrl+p
    sheet=$(new_window "$docname" "$window" "$@")
    xdotool windowfocus --sync "$sheet" || true
    sleep 2
}
# `print_list_from_sheet KEY...`: the sheet's list pop-up (where it opens) on its last item,
# "Edit List…", which opens the print-lists window on a new list; KEY... chooses people in its
# table, Add (Alt+A) and OK (Alt+O). The sheet back on the list is `sheet` again. Screenshots
# (PNG paths): `lists_shot` of the new list's window, `list_shot` after Add, when they are set.
print_list_from_sheet() {
    xdotool key --clearmodifiers End
    lists_window=$(new_window "^Print List\$" "$window" "$sheet")
    xdotool windowfocus --sync "$lists_window" || true
    sleep 2
    [ -z "${lists_shot:-}" ] || import -window root "$lists_shot"
    xdotool key --clearmodifiers "$@"
    sleep 0.5
    xdotool key --clearmodifiers alt+a
    sleep 1
    [ -z "${list_shot:-}" ] || import -window root "$list_shot"
    xdotool key --clearmodifiers alt+o
    sleep 1
    sheet=$(new_window "$docname" "$window" "$sheet")
    xdotool windowfocus --sync "$sheet" || true
    sleep 2
}
# `print_dialog [PNG]`: Next (Return) in the print sheet; the print dialog in `print`, focused,
# its screenshot kept as PNG when given.
print_dialog() {
    xdotool key --clearmodifiers Return
    print=$(timeout 60 xdotool search --sync --onlyvisible --name "^Print\$" | head -1)
    xdotool windowfocus --sync "$print" || true
    sleep 2
    [ -z "${1:-}" ] || import -window root "$1"
}
# `print_dialog_copies N [PNG]`: in the print dialog `print`, Options >> and N typed into the
# Copies field of the Copies tab (in the dialog's top right part), Tab to leave it; the
# screenshot of the options kept as PNG when given.
print_dialog_copies() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    xdotool key --clearmodifiers alt+o
    sleep 1
    [ -z "${2:-}" ] || import -window root "$2"
    eval "$(xdotool getwindowgeometry --shell "$print")"
    xdotool mousemove --sync $((X + WIDTH - 72)) $((Y + 223)) click 1
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 50 "$1"
    xdotool key --clearmodifiers Tab
    sleep 0.5
}
# `print_to_pdf PDF PNG`: Print (Return) in the print dialog, which offers the PDF file PDF;
# waits until the file is whole and keeps the screenshot PNG.
print_to_pdf() {
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 300); do
        if [ -s "$1" ] && pdfinfo "$1" >/dev/null 2>&1; then break; fi
        sleep 0.2
    done
    sleep 1
    import -window root "$2"
}
# `print_pane PDF SHOTS`: every row of the contacts pane selected and printed (Ctrl+P, the
# print sheet's and the print dialog's default buttons) into PDF, the file the print dialog
# offers; screenshots "SHOTS-7-before-print.png" to "SHOTS-10-printed.png".
print_pane() {
    import -window root "$2-7-before-print.png"
    select_all_contacts "$2-7-before-print.png"
    import -window root "$2-8-all-selected.png"
    open_print_sheet
    sleep 1
    import -window root "$2-9-sheet.png"
    print_dialog
    print_to_pdf "$1" "$2-10-printed.png"
}
TOOLS
}

# e2e_bare_session_head PREFIX: the start of a session script that starts the program with no
# document (the welcome window and the assistant come first): the private home, the program's
# pid in `pid`, the session tools, and `shot NAME`, which keeps $out/e2e-PREFIX-NAME.png.
e2e_bare_session_head() {
    cat <<HEAD
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
[ -n "\${LW_TEST_OWN_SESSION_BUS:-}" ] || unset DBUS_SESSION_BUS_ADDRESS
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb
"$app" > "$work/app.log" 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
shot() { import -window root "$out/e2e-$1-\$1.png"; }
HEAD
    e2e_session_tools
}

# e2e_session_head [VAR=VALUE...]: the start of a session script run under xvfb-run: the private
# home, the program on `doc` (with the extra environment given), its window's id in `window`,
# the properties panel closed from the menu (hide_panel), and saved_after, which waits until a
# save has replaced the document.
e2e_session_head() {
    cat <<HEAD
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
# The developer's own desktop address books stay out of the journeys; a journey that brings a
# private session bus of its own keeps it.
[ -n "\${LW_TEST_OWN_SESSION_BUS:-}" ] || unset DBUS_SESSION_BUS_ADDRESS
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb $*
${LW_APP_PRELOAD:+LD_PRELOAD="$LW_APP_PRELOAD"} "$app" "$doc" > "$work/app.log" 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
HEAD
    e2e_session_tools
    cat <<HEAD
# Generous: two cores shared with the rest of the tests.
window=\$(timeout 120 xdotool search --sync --onlyvisible --name "$(basename "$doc" .lwdoc)" | head -1)
sleep 3
hide_panel

saved_after() {
    for _ in \$(seq 1 100); do
        if [ -f "$saved" ] && ! cmp -s "$saved" "$work/before-save"; then return 0; fi
        sleep 0.2
    done
    echo "e2e: the document was not saved"; exit 1
}
# save_record [OUT]: Ctrl+S in the document window, waited for; the saved record written to OUT
# when it is given.
save_record() {
    xdotool windowfocus --sync \$window
    sleep 0.5
    cp "$saved" "$work/before-save"
    xdotool key --clearmodifiers ctrl+s
    saved_after
    sleep 0.5
    [ -z "\${1:-}" ] || python3 "$probe" record "$saved" "\$1"
}
HEAD
}

# e2e_linked_frames_start SHOTS: the start of a session script (print it into the script) that
# makes two linked frames from the window alone: with a fresh home the assistant's first blank
# label makes the document `$doc`; Insert > Text Box makes a frame and `$first` is typed past its
# end; the frame is dragged to the left, a click on its out port and a drag on the paper make a
# second frame of the chain, which must show the text that ran on. Screenshots
# "$out/e2e-SHOTS-1-labels.png" to "-5-second-frame.png"; `dark X0 Y0 X1 Y1` counts the dark
# pixels of the screenshot `shotfile` in a label rectangle, `shown` those of the new frame.
e2e_linked_frames_start() {
    cat <<SESSION
$(e2e_bare_session_head "$1")
# px X Y: the screen pixel of a label point.
px() { python3 -c "print(round(\$left + \$1 * \$scale), round(\$top + \$2 * \$scale))"; }
mdrag() {
    xdotool mousemove --sync \$1 \$2
    sleep 0.2
    xdotool mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --sync \$((\$1 + (\$3 - \$1) * step / 6)) \$((\$2 + (\$4 - \$2) * step / 6))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.6
}
# insert N: the Nth enabled item of the Insert menu (F10, the third menu of the bar).
insert() {
    xdotool key --clearmodifiers F10
    sleep 0.5
    xdotool key --clearmodifiers Right Right
    sleep 0.5
    for _ in \$(seq 2 \$1); do xdotool key --clearmodifiers Down; done
    xdotool key --clearmodifiers Return
    sleep 1
}
# dark X0 Y0 X1 Y1: how many dark pixels of the last screenshot lie in that label rectangle.
dark() {
    read a b < <(px \$1 \$2)
    read c d < <(px \$3 \$4)
    python3 - "\$shotfile" \$a \$b \$c \$d <<'COUNT'
import subprocess, sys
png, x0, y0, x1, y1 = sys.argv[1], *map(int, sys.argv[2:6])
data = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
parts = data.split(maxsplit=4)
w, px = int(parts[1]), parts[4]
print(sum(1 for y in range(y0, y1) for x in range(x0, x1) if max(px[(y * w + x) * 3:(y * w + x) * 3 + 3]) < 90))
COUNT
}

assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\\\$" | head -1)
sleep 2
dismiss_welcome
eval "\$(xdotool getwindowgeometry --shell \$assistant)"
# The Labels page (the second button above the list), its first layout chosen by a double click.
xdotool mousemove --sync \$((X + 375)) \$((Y + 22)) click 1
sleep 1.5
shot 1-labels
xdotool mousemove --sync \$((X + 306)) \$((Y + 123)) click --repeat 2 --delay 80 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 2
hide_panel
# Without a window manager the window keeps its first size; a user would make it larger.
xdotool windowsize --sync \$window 1200 900 || true
sleep 1.5
shot 2-document
read left top width height < <(python3 "$probe" page-rect "$out/e2e-$1-2-document.png")
scale=\$(python3 -c "print(\$width / 189)")
# The rounded corners: fewer rows are all white than the label is high.
top=\$(python3 -c "print(round(\$top + \$height / 2 - 36 * \$scale))")

# Insert > Text Box (its ninth item): a 100 by 50 frame in the middle, edited at once.
insert 9
xdotool type --delay 30 "$first"
sleep 0.5
shot 3-typed
# A click on the paper beside the label ends the editing; the frame is dragged to the left.
read cx cy < <(px 94 -12); xdotool mousemove --sync \$cx \$cy click 1; sleep 0.5
read x0 y0 < <(px 94 20); read x1 y1 < <(px 52 20)
mdrag \$x0 \$y0 \$x1 \$y1
shot 4-moved
# Its out port (the right edge, five sixths down), then a frame drawn on the free right half.
read cx cy < <(px 102.5 52.7); xdotool mousemove --sync \$cx \$cy click 1; sleep 0.5
read x0 y0 < <(px 107 6); read x1 y1 < <(px 185 66)
mdrag \$x0 \$y0 \$x1 \$y1
shotfile="$out/e2e-$1-5-second-frame.png"; shot 5-second-frame
shown=\$(dark 108 8 184 64)
echo "e2e: dark pixels in the new frame while edited: \$shown"
[ "\$shown" -gt 400 ] || { echo "e2e: the new frame shows no text while edited"; exit 1; }
SESSION
}

# The map journeys, with the map service (started by the journey, its process in `service`)
# on the loopback address. e2e_map_start: waits for the service's port, writes "MapServiceHost"
# into Defaults.plist as the README tells a user to, and makes count.py (PNG R G B: the pixels
# of that colour). e2e_map_session SHOTS prints the session's start: the program on `doc`, the
# envelope's recipient clicked, Insert > Google Maps… and a wait for the sender's map (blue
# tiles); `focus_named` and `wait_colour NAME R G B` stay for the rest of the session.
e2e_map_start() {
e2e_at_exit='kill $service 2>/dev/null || true'
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

# The map service on the loopback address: "MapServiceHost" is a setting no window offers; it is
# written into Defaults.plist as the README tells a user to.
python3 -c 'import plistlib, sys
plistlib.dump({"MapServiceHost": "http://127.0.0.1:" + sys.argv[2]}, open(sys.argv[1], "wb"))' \
    "$work/home/.config/Labelwright/Defaults.plist" "$port"

# count.py PNG R G B: the number of pixels of that colour (within 3 of each value).
cat > "$work/count.py" <<'PY'
import subprocess, sys
raw = subprocess.check_output(["convert", sys.argv[1], "-depth", "8", "rgb:-"])
r, g, b = (int(v) for v in sys.argv[2:5])
print(sum(1 for i in range(0, len(raw), 3)
          if abs(raw[i] - r) < 4 and abs(raw[i + 1] - g) < 4 and abs(raw[i + 2] - b) < 4))
PY

# The web view runs without its sandbox only because the tests run as root.
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="QTWEBENGINE_DISABLE_SANDBOX=1"
}
e2e_map_session() {
    e2e_session_head $sandbox QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
    cat <<SESSION

shot() { import -window root "$out/e2e-$1-\$1.png"; }
$(e2e_export_steps "$1")
# wait_colour NAME R G B: screenshots until one shows that colour (at most 60 s).
wait_colour() {
    for _ in \$(seq 1 60); do
        shot "\$1"
        [ "\$(python3 "$work/count.py" "$out/e2e-$1-\$1.png" \$2 \$3 \$4)" -gt 2000 ] && return 0
        sleep 1
    done
    echo "e2e: the screen never showed \$1"; exit 1
}

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-$1-1-opened.png")
# The recipient block sits in the middle of the envelope.
xdotool mousemove --sync \$((left + width * 46 / 100)) \$((top + height * 53 / 100)) click 1
sleep 1
shot 1-recipient
eval "\$(xdotool getwindowgeometry --shell \$window)"
# The menu bar's first title, "File", then two titles to the right: Insert.
xdotool mousemove --sync \$((X + 20)) \$((Y + 11)) click 1
sleep 1
xdotool key --clearmodifiers Right Right
sleep 1
shot 2-insert-menu
rows=\$(python3 "$probe" menu-rows "$out/e2e-$1-1-recipient.png" "$out/e2e-$1-2-insert-menu.png")
# Image, Smart Shape, Google Maps…, Date & Time… end the menu.
read mx my < <(echo "\$rows" | tail -2 | head -1)
xdotool mousemove --sync \$((mx + 30)) \$((my + 3))
sleep 0.3
xdotool mousemove --sync \$mx \$my click 1
focus_named '^Google Maps'
# The map shows the sender's address: blue tiles.
wait_colour 3-sender-map 90 140 230
SESSION
}

# Export to PDF through the window. e2e_export_steps SHOTS prints into a session script
# `focus_named` (without a window manager nothing gives a new window the focus: it gives it) and
# `export_pdf FILE`, which needs the document window in `window`, its geometry in X and Y and
# the screenshot "$out/e2e-SHOTS-1-opened.png" of the window before a menu opened.
e2e_export_steps() {
    cat <<SESSION
focus_named() {
    local w
    w=\$(timeout 60 xdotool search --sync --onlyvisible --name "\$1" | tail -1)
    xdotool windowfocus --sync \$w
    sleep 0.5
}
# export_in_dialog KEY FILE SHOT_DIALOG SHOT_PANEL SHOT_DONE: in the Export dialog just opened,
# KEY chooses the format, Return asks for the file, FILE is typed; waits until it is written.
export_in_dialog() {
    focus_named '^Export\$'
    xdotool key --clearmodifiers \$1
    sleep 0.3
    shot \$3
    xdotool key --clearmodifiers Return
    sleep 2
    focus_named '^Export\$'
    [ -z "\$4" ] || shot \$4
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "\$2"
    xdotool key --clearmodifiers Return
    for _ in \$(seq 1 150); do
        [ -f "\$2" ] && break
        sleep 0.2
    done
    sleep 1
    shot \$5
}
# export_pdf FILE: File > Export… (the eleventh row), then the dialog's PDF.
export_pdf() {
    xdotool mousemove --sync \$((X + 20)) \$((Y + 11)) click 1
    sleep 1
    shot 6-file-menu
    rows=\$(python3 "$probe" menu-rows "$out/e2e-$1-1-opened.png" "$out/e2e-$1-6-file-menu.png")
    read ex ey < <(echo "\$rows" | sed -n 11p)
    xdotool mousemove --sync \$ex \$ey
    sleep 0.3
    xdotool click 1
    sleep 1.5
    export_in_dialog p "\$1" 7-export-dialog "" 8-exported
}
SESSION
}

# ---- Opening documents (damaged ones included)
# e2e_first_design_tools: a session-script function, printed into the script after
# e2e_session_tools: `first_design_document SHOT` double-clicks the assistant's first design
# (its blue frame, found in the screenshot file SHOT), which makes an untitled document; its
# window goes into `window` and the properties panel is closed (hide_panel).
e2e_first_design_tools() {
    cat <<'TOOLS'
first_design_document() {
    local cx cy
    read cx cy < <(python3 "$probe" color-center "$1" 69 105 237 960)
    xdotool mousemove --sync $cx $cy click --repeat 2 --delay 80 1
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
    sleep 3
    hide_panel
}
TOOLS
}

# ---- Failing journeys
# e2e_show_logs: the program's log and xdotool's last error, shown once. A journey that fails
# after its session (a judge of the output or the screenshots) shows them as it ends, before
# its work folder goes; a journey that sets an exit trap of its own keeps that trap.
e2e_show_logs() {
    [ -z "${e2e_logs_shown:-}" ] || return 0
    e2e_logs_shown=1
    echo "e2e: application log:"; cat "$work/app.log" 2>/dev/null || true
    echo "e2e: xdotool's last error:"; cat "$work/xdotool-error" 2>/dev/null || true
}
# A journey that starts a process of its own names its ending in `e2e_at_exit` (run first).
e2e_exit() {
    local rc=$?
    eval "${e2e_at_exit:-}"
    [ $rc -eq 0 ] || e2e_show_logs
    rm -rf "$work"
}
trap e2e_exit EXIT
