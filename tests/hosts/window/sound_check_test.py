#!/usr/bin/env python3
"""The sink checker against made-up recordings of a known schedule: a clean
one passes, and each fault a sound server can bring (a dropout, a lost tone, a
drifting clock, a late tone, a wrong pitch, stray sound, sound while paused or
muted) is found."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_check as sc  # noqa: E402

SAMPLES_PER_UNIT = sc.RATE * sc.UNIT_SECONDS
# The riding sound: a 16-unit engine tone and 32 units of inaudible tone.
SCHEDULE = []
for i in range(40):
    SCHEDULE += [(2000 + 48 * i, 46 + 4 * (i % 4), 16), (2016 + 48 * i, 32767, 32)]
PAUSE_AT = 20     # the engine tone before which the player paused
PAUSE_S = 1.5


def run_trace(step_s=0.0, late_alone=None):
    """The real-time run's requests: late by a fraction of a ms, after a pause
    (or a stop of the game thread) by its length, and one by 35 ms on its own."""
    out = []
    for n, (time, frequency, units) in enumerate(SCHEDULE):
        late = 0.3 + (step_s / sc.UNIT_SECONDS if n >= 2 * PAUSE_AT else 0)
        late += 0.035 / sc.UNIT_SECONDS if n == late_alone else 0
        out.append((time + late, frequency, units))
    return out


def record(drift_ms=0.0, late=None, pitch=None, drop=None, lose=(), click=False, step_s=0.0, mute=()):
    """The sink's samples for the schedule, with the faults asked for."""
    samples = [0.0] * int(60 * sc.RATE)
    offset = int(0.2 * sc.RATE) - sc.sample_at(2000)
    for k, (first, end, hz) in enumerate(sc.audible(SCHEDULE)):
        if k in lose or k in mute:
            continue
        shift = offset + (int(step_s * sc.RATE) if k >= PAUSE_AT else 0)
        shift += int(0.010 * sc.RATE) if k == late else 0
        shift += int(k * drift_ms * sc.RATE / 1000)
        first, end = first + shift, end + shift
        hz = hz * 1.03 if k == pitch else hz
        for i in range(first, end):
            phase = (0.25 + (i - first) * hz / sc.RATE) % 1
            samples[i] = 0.25 if phase < 0.5 else -0.25
        if k == drop:
            samples[first + 400:first + 640] = [0.0] * 240
    if click:
        samples[int(0.1 * sc.RATE)] = 0.5
    return samples


CASES = [
    # what, recording, options, a word a fault line must hold (None: no fault;
    # a tuple: the words of all the fault lines, one each)
    ("in step", dict(), {}, None),
    ("a dropout inside a tone", dict(drop=7), {}, "tone 7 "),
    ("a tone lost", dict(lose=(12,)), {}, "tone 12 "),
    ("tones drift 0.4 ms later each", dict(drift_ms=0.4), {}, "slips"),
    ("one tone 10 ms late", dict(late=30), {}, "tone 30 "),
    ("a tone 3 % sharp", dict(pitch=5), {}, "sounds at"),
    ("a click in the silence", dict(click=True), {}, "no tone of the schedule"),
    ("paused 1.5 s", dict(step_s=PAUSE_S), dict(pause_ms=1000, trace_step_s=PAUSE_S), None),
    ("sound went on while paused", dict(), dict(pause_ms=1000, trace_step_s=PAUSE_S), "no tone of the schedule"),
    # The window's clock takes a stop of the game thread longer than 55 ms out
    # of the game's time: the later tones sound that much later.
    ("the game thread stopped 60 ms", dict(step_s=0.060), dict(trace_step_s=0.060), None),
    ("the sound did not follow a stop", dict(), dict(trace_step_s=0.060), "tone"),
    ("one request 35 ms late on its own", dict(), dict(trace_late_alone=31), None),
    ("muted 1.5 s", dict(mute=range(15, 34)), dict(mute_ms=1000), None),
    ("sound went on while muted", dict(), dict(mute_ms=1000), "not off"),
    # A stretch muted, and a tone lost on its own: that tone is the one fault.
    ("muted 1.5 s, a tone lost before", dict(mute=range(15, 34), lose=(5,)), dict(mute_ms=1000), ("tone 5 ",)),
    # Over a few seconds a step of 2 ms is a steep slope, yet moves no sound
    # by the bound: the run is too short to tell a slip.
    ("a short run, its second half 2 ms later", dict(step_s=0.002), {}, None),
]


def main():
    failures = 0
    for what, faults_in, options, expected in CASES:
        options = dict(options)
        trace = run_trace(options.pop("trace_step_s", 0.0), options.pop("trace_late_alone", None))
        faults, _ = sc.check(SCHEDULE, trace, record(**faults_in), 5, **options)
        if isinstance(expected, tuple):
            ok = len(faults) == len(expected) and all(w in f for w, f in zip(expected, faults))
        else:
            ok = not faults if expected is None else bool(faults) and any(expected in f for f in faults)
        if not ok:
            failures += 1
            print("FAIL: %s: expected %s, got %s" % (what, expected or "no fault", faults or "no fault"))
    print("%d cases, %d failed" % (len(CASES), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
