# Sourced by the scripts that need a display: starts Xvfb on a display number
# it picks itself (so servers started side by side never collide), exports
# DISPLAY, and stops it when the script exits (running the script's own
# cleanup command in $1, if any). The server never resets: X resets when its
# last client leaves, and refuses a client that connects during the reset, as
# the game may while find_window's short-lived xdotool calls come and go.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap "kill $xvfb_pid 2>/dev/null; ${1:-true}" EXIT
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
}

# Skips the test (status 77) when one of the programs named is not installed.
skip_without() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# Waits for the game's window (up to 90 s, only a guard: a sanitizer build on a
# loaded machine starts slowly) and
# prints its id; with the game's process id, stops waiting once it has ended.
find_window() {
  local window=""
  for _ in $(seq 900); do
    window=$(xdotool search --name '^RAMP-RIDER(:|$)' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    [ -n "${1:-}" ] && ! kill -0 "$1" 2>/dev/null && break
    sleep 0.1
  done
  echo "$window"
}

# Why a game (process id $1, standard error in $2) showed no window.
no_window_report() {
  if kill -0 "$1" 2>/dev/null; then
    echo "still running after 30 s"
  else
    wait "$1"
    echo "ended with status $?"
  fi
  echo "its standard error:"
  cat "$2"
}
