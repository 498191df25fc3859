#!/usr/bin/env bash
# Starts the browser: the desktop program when a display is available,
# otherwise the web edition on port 8126.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -x "$build/ovix-browser" ]; then
    exec "$build/ovix-browser"
fi
if [ -f "$build/web/serve.js" ]; then
    echo "No display: starting the web edition. Open http://localhost:8126/ in a browser."
    cd "$build/web" && exec node serve.js
fi
echo "The browser is not built yet; rendering the bundled sample page with ovix-render:"
exec "$build/ovix-render" --width 800 tests/pages/sample.html
