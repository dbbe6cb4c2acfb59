#!/usr/bin/env bash
# Installs what is missing, builds Zorvel, writes the demo model folder and
# demo recordings into a working folder and starts the program there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${ZORVEL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
program="$(cd "$build" && pwd)/bin/zorvel"
work=${ZORVEL_DEMO_DIR:-$PWD/$build/demo}
bash scripts/make-demo.sh "$work"
cd "$work"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is set. Run the program under a virtual display with:" >&2
  echo "  (cd \"$work\" && xvfb-run -a \"$program\")" >&2
  exit 1
fi
exec "$program"
