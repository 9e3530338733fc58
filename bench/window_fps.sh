#!/bin/sh
# Runs the window frame-rate benchmark on a private Xvfb (1280x1024, so the window is scaled 2x).
# usage: bench/window_fps.sh BUILD_DIR [FRAMES]
set -eu
build=${1:?usage: window_fps.sh BUILD_DIR [FRAMES]}
frames=${2:-600}
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r display <"$fifo"
DISPLAY=:$display SDL_AUDIODRIVER=dummy "$build/bench/window_fps" "$frames"
