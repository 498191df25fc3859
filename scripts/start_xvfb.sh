# Sourced by the scripts that need a private X display: `start_xvfb WORK_DIR` starts Xvfb on a
# free display number (written by Xvfb to the given descriptor), sets xvfb_pid for the caller's
# cleanup and exports DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    [ -s "$1/display" ] || { echo "Xvfb did not start"; cat "$1/xvfb.log"; exit 1; }
    DISPLAY=":$(cat "$1/display")"
    export DISPLAY
}
