# Sourced by the sound tests: a PulseAudio server of the test's own in the
# folder $work (its socket, state and log there, nothing of the user's), with
# one null sink, rr_sink, at the game's rate. SDL's PulseAudio driver and
# parec reach it through the exported PULSE_SERVER. Options for the server
# may follow (--log-level=debug logs its underruns).
start_pulse() {
  export PULSE_RUNTIME_PATH=$work PULSE_STATE_PATH=$work HOME=$work XDG_RUNTIME_DIR=$work
  export PULSE_SERVER=unix:$work/native SDL_AUDIODRIVER=pulseaudio
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$work/server.log" "$@" \
    -L "module-native-protocol-unix socket=$work/native auth-anonymous=1" \
    -L "module-null-sink sink_name=rr_sink rate=48000 channels=1 format=float32le" &
  server=$!
  for _ in $(seq 300); do [ -S "$work/native" ] && return; sleep 0.1; done
  echo "PulseAudio did not start: $(cat "$work/server.log")"
  exit 1
}

# Records the sink's monitor into $1 (raw float32 mono at 48 kHz) in the background.
start_recording() {
  parec --device=rr_sink.monitor --format=float32le --rate=48000 --channels=1 --latency-msec=20 --raw >"$1" &
  recorder=$!
}
