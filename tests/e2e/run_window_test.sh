#!/usr/bin/env bash
# Starts the program on the demo folder under a virtual X display, selects the
# first recording, saves a screenshot of the window and checks that the
# waveform view is drawn.
#
#   run_window_test.sh PROGRAM CHECKER SOURCE_DIR OUTPUT_DIR
#
# Leaves OUTPUT_DIR/window-before.png (before the selection), window.png and
# zorvel.log (the program's output).
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 PROGRAM CHECKER SOURCE_DIR OUTPUT_DIR" >&2; exit 2; }
mkdir -p "$4"
program=$(realpath "$1") checker=$(realpath "$2") source_dir=$(realpath "$3") out=$(realpath "$4")
rm -f "$out/window.png" "$out/window-before.png"

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    local status=$?
    set +e
    # Each stopped process returns its signal's status from wait; the
    # script's own status stands.
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

# The demo: model files in the working folder, recordings in its wav/.
bash "$source_dir/scripts/make-demo.sh" "$work"
ls "$work"/wav/* >/dev/null

# A display of its own: Xvfb picks a free number and writes it to the pipe.
display_file="$work/display"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$display_file" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; cat "$out/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

(cd "$work" && exec "$program") >"$out/zorvel.log" 2>&1 &
app_pid=$!

# Polls a command until it succeeds or `seconds` have passed; fails at once
# when the program has gone.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        "$@" && return 0
        kill -0 "$app_pid" 2>/dev/null || { echo "the program ended" >&2; cat "$out/zorvel.log" >&2; exit 1; }
        sleep 0.2
    done
    return 1
}

# The main window, by its title; a message box first (a model that did not
# load, say) is named in the failure.
window=""
find_window() {
    window=$(xdotool search --all --onlyvisible --pid "$app_pid" --name 'Fenwarra' 2>/dev/null | head -n1)
    [ -n "$window" ]
}
if ! wait_for 60 find_window; then
    echo "no main window appeared; the program shows:" >&2
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        echo "  window $w \"$(xdotool getwindowname "$w")\" $(xdotool getwindowgeometry "$w" | tail -n1)" >&2
    done
    exit 1
fi
echo "window $window: $(xdotool getwindowname "$window")"

shot() { import -window "$window" "$1" 2>/dev/null; }
wait_for 30 shot "$out/window-before.png" || { echo "cannot take a screenshot" >&2; exit 1; }
# Nothing is loaded yet: the check must not find a waveform.
if "$checker" "$out/window-before.png"; then
    echo "a waveform is drawn before any recording was chosen" >&2
    exit 1
fi

# Click into the file list (the left pane, below its folder row), then Home
# makes the first row current, which loads it.
xdotool mousemove --window "$window" 60 400 click 1
sleep 0.3
xdotool key Home

drawn() { shot "$out/window.png" && "$checker" "$out/window.png" >"$out/check.log"; }
if ! wait_for 60 drawn; then
    echo "the waveform was not drawn:" >&2
    cat "$out/check.log" >&2
    exit 1
fi
cat "$out/check.log"
echo "screenshot: $out/window.png"
