#!/usr/bin/env bash
# Runs accessibility_tree.py against the app under a private session bus. Exits 77 (the test's
# SKIP_RETURN_CODE) only when something the check needs is not installed.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher

missing=()
[ -x "$python" ] && "$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
[ -x "$launcher" ] || missing+=(at-spi2-core)
command -v dbus-run-session >/dev/null || missing+=(dbus)
command -v dbus-launch >/dev/null || missing+=(dbus-x11)
command -v Xvfb >/dev/null || missing+=(xvfb)
if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: not installed: ${missing[*]} (scripts/deps --install)"
    exit 77
fi
exec dbus-run-session -- "$python" "$here/accessibility_tree.py" --app "$app" --bus-launcher "$launcher"
