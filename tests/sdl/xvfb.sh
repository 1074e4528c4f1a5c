# Sourced by the scripts that need a display: starts Xvfb on the first free
# display number from $1 (default 100), exports DISPLAY, waits until the
# server answers, and stops it when the script exits (with the script's own
# cleanup command in $2, if any).
start_xvfb() {
  local display=${1:-100}
  while [ -e "/tmp/.X${display}-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  trap "kill $xvfb_pid 2>/dev/null; ${2:-true}" EXIT
  export DISPLAY=":$display"
  local tries=0
  until [ -e "/tmp/.X11-unix/X$display" ] || [ $tries -ge 50 ]; do sleep 0.1; tries=$((tries + 1)); done
}
