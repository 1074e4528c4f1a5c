#!/usr/bin/env bash
# The whole demo's sound at a PulseAudio server's sink, compared tone by tone
# with the game's schedule (tests/hosts/window/sound_schedule_test.sh), then a
# paused demo, and the server's underruns counted; --load keeps every core
# busy meanwhile. Run it by hand (about 4 minutes):
#
#   bench/audio_latency/demo_sound.sh build/app/ramp-rider [--load]
#
# Prints the checker's summary (how fast the sound slips from the game's
# clock, the worst start off that, tones missing or cut) and the underruns.
here=$(cd "$(dirname "$0")" && pwd)
[ "${2:-}" = --load ] && export LOAD=1
exec bash "$here/../../tests/hosts/window/sound_schedule_test.sh" "$1"
