#!/usr/bin/env bash
# Runs a command inside a private desktop session with the address-book server of Evolution
# Data Server on a fresh home: a session bus of its own (dbus-run-session), the source
# registry and the address-book factory started and on the bus before the command runs.
# Usage: eds-session.sh COMMAND [ARG...]
# Exits 77 (skipped) with a message where the server is not installed.
set -euo pipefail

libexec=""
for dir in /usr/libexec /usr/libexec/evolution-data-server /usr/lib/evolution-data-server; do
    if [ -x "$dir/evolution-source-registry" ] && [ -x "$dir/evolution-addressbook-factory" ]; then
        libexec=$dir
        break
    fi
done
if [ -z "$libexec" ] || ! command -v dbus-run-session >/dev/null || ! command -v gdbus >/dev/null; then
    echo "eds-session: skipped: evolution-data-server, dbus-run-session or gdbus is missing (scripts/setup installs them)"
    exit 77
fi

if [ -z "${EDS_SESSION_INSIDE:-}" ]; then
    home=$(mktemp -d /tmp/lw-eds-XXXXXX)
    trap 'rm -rf "$home"' EXIT
    mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    export XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime"
    export EDS_SESSION_INSIDE=1 GSETTINGS_BACKEND=memory
    # The tests and journeys run inside keep this bus rather than dropping the session's.
    export LW_TEST_OWN_SESSION_BUS=1
    # Under the sanitizers: GLib's libraries keep no frame pointers, so a leak's stack would
    # stop at g_malloc0 and the suppressions of tools/lsan.supp could not name the library call.
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
    fi
    rc=0
    dbus-run-session -- bash "$0" "$@" || rc=$?
    exit $rc
fi

has_owner() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}
# wait_for NAME: until NAME has an owner on the bus (60 s: a loaded machine is slow to start
# the servers).
wait_for() {
    for _ in $(seq 1 600); do
        has_owner "$1" && return 0
        sleep 0.1
    done
    echo "eds-session: $1 did not come up"; cat "$HOME"/*.log; return 1
}
# The registry first: a factory started beside it would have the bus start a second registry,
# and the two race for the sources.
"$libexec/evolution-source-registry" > "$HOME/registry.log" 2>&1 &
registry=$!
trap 'kill $registry 2>/dev/null || true; wait $registry 2>/dev/null || true' EXIT
wait_for org.gnome.evolution.dataserver.Sources5
"$libexec/evolution-addressbook-factory" > "$HOME/factory.log" 2>&1 &
factory=$!
trap 'kill $factory $registry 2>/dev/null || true; wait $factory $registry 2>/dev/null || true' EXIT
wait_for org.gnome.evolution.dataserver.AddressBook10
"$@"
