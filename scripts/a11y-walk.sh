#!/usr/bin/env bash
# Walks both programs' accessible trees through AT-SPI under a virtual X
# display with its own session bus (the accessibility bus starts on demand),
# and reports unnamed interactive nodes (scripts/a11y-walk.py, with the
# system Python, which has python3-pyatspi).
# Usage: scripts/a11y-walk.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="$(cd "${1:-build}" && pwd)"
demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
"$here/stage-demo.sh" "$BUILD_DIR" "$demo" >/dev/null
xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- /usr/bin/python3 "$here/a11y-walk.py" "$BUILD_DIR" "$demo"
