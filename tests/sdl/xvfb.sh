# Sourced by the scripts that need a display: starts Xvfb on a display number
# it picks itself (so servers started side by side never collide), exports
# DISPLAY, and stops it when the script exits (running the script's own
# cleanup command in $1, if any).
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap "kill $xvfb_pid 2>/dev/null; ${1:-true}" EXIT
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
}
