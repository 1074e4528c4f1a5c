#!/usr/bin/env python3
"""Compares what a sound server's sink played with the game's tone schedule.

    sound_check.py SCHEDULE RUN_TRACE RECORDING [--bound-ms MS] [--pause-ms MS] [--mute-ms MS]

SCHEDULE is a headless trace of the same run (its tone times are exact, in
whole tone units); RUN_TRACE is the real-time run's own trace, which must ask
for the same tones; RECORDING is the sink's monitor as raw float32 mono at
48 kHz. The recording is aligned to the schedule by its first tone, then every
tone must be there, whole (no silent run inside it), at its pitch, and start
within the bound of where the schedule puts it: a clock that drifts from the
device, a late tone or a dropout shows as a start off its place. Sound that is
no tone of the schedule fails too.

--pause-ms: the player held the game for at least this long: the run's trace
asks for the later tones that much later and the sink must play them so; the
tone in flight may be cut short, and nothing sounds meanwhile.
--mute-ms: the sound was switched off once for at least this long of the
game's time: one stretch of tones is missing (a tone at each of its edges may
be cut short), and everything else is whole.
Prints one line per fault and a summary; the status is 1 on a fault.
"""
import array
import argparse
import sys

RATE = 48000
BASE_HZ = 1193180
UNIT_SECONDS = 2048 / BASE_HZ
HIGHEST_TONE = 20000   # higher tones are the game's timed silence
QUIET = 1e-3           # a sample this small is silence (the tones' tops are 0.25)
GAP_SAMPLES = 8        # a silent run this long splits a sound: inside a square wave
                       # only one sample at a time comes near zero, at a step
PITCH_TOLERANCE = 0.01  # the game's nearest pitches are 3.5 % apart (56 and 58 Hz);
                        # measured from the steps of a whole tone: 0.03 % off at worst
LENGTH_TOLERANCE = 2    # samples: rounding of the tone's ends to the sample grid
STEP_SAMPLES = RATE * 30 // 1000  # a pause, or a stop of the game thread longer than
                                  # 32 units (55 ms), moves all later requests this much at least
STEP_SPAN = 4          # requests: a step lasts, one request late on its own (up to 35 ms seen) is none
MATCH_SAMPLES = RATE * 30 // 1000  # a sound this near a tone's place is that tone (tones are 82 ms apart)
DRIFT_PPM = 250        # how fast the sound may slip from the game's clock (see the test)


def sample_at(units):
    return int(units * RATE * UNIT_SECONDS + 0.5)


def tone_lines(path):
    """(time, frequency, units) of every tone request in a trace."""
    tones = []
    with open(path) as trace:
        for line in trace:
            parts = line.split()
            if len(parts) == 4 and parts[1] == "tone":
                tones.append((float(parts[0]), int(parts[2]), int(parts[3])))
    return tones


def audible(tones):
    """The tones the speaker sounds, as (first sample, end sample, frequency in Hz)."""
    out = []
    for time, frequency, units in tones:
        hz = BASE_HZ / (BASE_HZ // frequency)
        if units > 0 and hz <= HIGHEST_TONE:
            out.append((sample_at(time), sample_at(time + units), hz))
    return out


def sounds(samples):
    """The recording's sounds: (first, end) runs split by GAP_SAMPLES of silence."""
    runs = []
    first = None
    quiet = GAP_SAMPLES
    for i, x in enumerate(samples):
        if -QUIET < x < QUIET:
            quiet += 1
            if quiet == GAP_SAMPLES and first is not None:
                runs.append((first, i - GAP_SAMPLES + 1))
                first = None
        else:
            if first is None:
                first = i
            quiet = 0
    if first is not None:
        runs.append((first, len(samples) - quiet))
    return runs


def pitch(samples, first, end):
    """The frequency from the steps of the square wave inside [first, end), or None."""
    crossings = []
    for i in range(first + 1, end):
        a, b = samples[i - 1], samples[i]
        if (a < 0) != (b < 0):
            crossings.append(i - 1 + a / (a - b))
    if len(crossings) < 2:
        return None
    half_period = (crossings[-1] - crossings[0]) / (len(crossings) - 1)
    return RATE / (2 * half_period)


def placed(schedule, run_tones):
    """The audible tones where the wall clock put them: (first, end, frequency,
    shift), in samples. A pause (or a stall) moves every later request on the wall clock
    by its length, while the game thread's own lateness (a few ms) moves one:
    the tones fall into stretches between such steps, each shifted by the
    median of its requests' lateness."""
    late = [(run[0] - exact[0]) * UNIT_SECONDS * RATE for run, exact in zip(run_tones, schedule)]
    # How late the requests come at least from each on: it steps where the
    # game's clock took a stop out of its time.
    floor = [min(late[i:i + STEP_SPAN]) for i in range(len(late))]
    stretch = [0]
    for i in range(1, len(late)):
        stretch.append(stretch[-1] + (abs(floor[i] - floor[i - 1]) > STEP_SAMPLES))
    shift = {}
    for s in set(stretch):
        values = sorted(late[i] for i in range(len(late)) if stretch[i] == s)
        shift[s] = round(values[len(values) // 2])
    out = []
    for i, tone in enumerate(schedule):
        for first, end, hz in audible([tone]):
            out.append((first + shift[stretch[i]], end + shift[stretch[i]], hz, shift[stretch[i]]))
    return out


def check(schedule, run_tones, samples, bound_ms, pause_ms=0, mute_ms=0, closed=False):
    """Faults (a list of lines) and figures (a dict) of one recording."""
    if [t[1:] for t in schedule] != [t[1:] for t in run_tones]:
        return ["the run asked for other tones than the schedule (%d against %d)" % (len(run_tones), len(schedule))], {}
    tones = placed(schedule, run_tones)
    heard = sounds(samples)
    figures = {"tones": len(tones), "sounds": len(heard), "worst_start_ms": 0.0, "worst_pitch": 0.0,
               "drift_ppm": 0.0, "drift_ms": 0.0,
               "pause_ms": 0.0, "muted_ms": 0.0, "missing": 0, "cut": 0}
    if not heard or not tones:
        return ["nothing to compare: %d tones, %d sounds" % (len(tones), len(heard))], figures
    faults = []
    bound = bound_ms * RATE / 1000
    offset = first_offset = heard[0][0] - tones[0][0]
    starts = []  # (tone, its place, how much later than the first tone's alignment it started)
    whole = set()
    notes = {}  # what was heard of a tone that is not whole
    k = 0
    for first, end in heard:
        while k < len(tones) and tones[k][1] + offset + bound <= first:
            k += 1
        if k == len(tones) or end <= tones[k][0] + offset - bound:
            faults.append("sound at %.3f s (%d samples) is no tone of the schedule" % (first / RATE, end - first))
            continue
        start, stop, hz, _ = tones[k]
        at = "tone %d (%.0f Hz at %.3f s)" % (k, hz, (start + offset) / RATE)
        late = first - start - offset
        if abs(late) > MATCH_SAMPLES or abs(end - first - (stop - start)) > LENGTH_TOLERANCE or k in whole or k in notes:
            whole.discard(k)
            notes[k] = notes.get(k, "%s:" % at) + " a sound %.2f ms from its start, %d samples long, not %d;" % (
                1000 * late / RATE, end - first, stop - start)
            continue
        whole.add(k)
        starts.append((k, start, first - start - first_offset))
        offset = first - start
        measured = pitch(samples, first, end)
        error = 1 if measured is None else abs(measured / hz - 1)
        figures["worst_pitch"] = max(figures["worst_pitch"], error)
        if error > PITCH_TOLERANCE:
            faults.append("%s sounds at %s Hz" % (at, "no pitch" if measured is None else "%.1f" % measured))

    # The starts against the schedule: their trend is how fast the sink's
    # sound slips from the game's clock, and around it no start may stray.
    if len(starts) > 1:
        mean_x = sum(x for _, x, _ in starts) / len(starts)
        mean_y = sum(y for _, _, y in starts) / len(starts)
        spread = sum((x - mean_x) ** 2 for _, x, _ in starts) or 1
        slope = sum((x - mean_x) * (y - mean_y) for _, x, y in starts) / spread
        figures["drift_ppm"] = slope * 1e6
        figures["drift_ms"] = 1000 * max(abs(y) for _, _, y in starts) / RATE
        # Over a short run the jitter of the starts makes any slope: a slip
        # counts when it also moves the sound by more than the bound over the run.
        span = max(x for _, x, _ in starts) - min(x for _, x, _ in starts)
        if abs(slope) * 1e6 > DRIFT_PPM and abs(slope) * span > bound:
            faults.append("the sound slips %.0f ppm from the game's clock (%.1f ms at worst)" %
                          (slope * 1e6, figures["drift_ms"]))
        for k, x, y in starts:
            off = y - mean_y - slope * (x - mean_x)
            figures["worst_start_ms"] = max(figures["worst_start_ms"], abs(1000 * off / RATE))
            if abs(off) > bound:
                faults.append("tone %d (%.0f Hz at %.3f s) starts %.2f ms off the others" %
                              (k, tones[k][2], (x + first_offset) / RATE, 1000 * off / RATE))

    broken = [i for i in range(len(tones)) if i not in whole]
    figures["cut"] = sum(i in notes for i in broken)
    figures["missing"] = len(broken) - figures["cut"]
    # A pause: the tones after it start later than the schedule's gap says.
    steps = [i for i in range(1, len(tones)) if tones[i][3] != tones[i - 1][3]]
    allowed = set()
    for i in steps:
        figures["pause_ms"] = max(figures["pause_ms"], 1000 * (tones[i][3] - tones[i - 1][3]) / RATE)
    if pause_ms:
        if figures["pause_ms"] < pause_ms:
            faults.append("no pause of %d ms: the tones never started that much later" % pause_ms)
        # Pausing silences the tone in flight, and the one asked for just before.
        for i in steps:
            allowed.update({i - 2, i - 1})
    if closed:
        # A run closed mid-game stops its sound with the tones in flight.
        allowed.update({len(tones) - 2, len(tones) - 1})
    rest = [i for i in broken if i not in allowed]
    if mute_ms:
        # The longest stretch of missing tones, those at its edges maybe cut
        # short; any other broken tone is a fault of its own.
        stretches = []
        for i in rest:
            # A tone cut short inside a stretch ends it, unless it began it.
            last = stretches[-1] if stretches else None
            if last and i == last[-1] + 1 and (last[-1] not in notes or len(last) == 1):
                last.append(i)
            else:
                stretches.append([i])
        muted = max(stretches, key=lambda s: tones[s[-1]][1] - tones[s[0]][0], default=[])
        if muted:
            figures["muted_ms"] = 1000 * (tones[muted[-1]][1] - tones[muted[0]][0]) / RATE
        if figures["muted_ms"] < mute_ms:
            faults.append("the sound was not off once for %d ms" % mute_ms)
        else:
            rest = [i for i in rest if i not in muted]
    for i in rest:
        faults.append(notes.get(i, "tone %d (%.0f Hz at %.3f s) is missing" % (i, tones[i][2], (tones[i][0] + offset) / RATE)))
    return faults, figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("schedule")
    parser.add_argument("run_trace")
    parser.add_argument("recording")
    parser.add_argument("--bound-ms", type=float, default=10)
    parser.add_argument("--pause-ms", type=float, default=0)
    parser.add_argument("--mute-ms", type=float, default=0)
    args = parser.parse_args()
    samples = array.array("f")
    with open(args.recording, "rb") as raw:
        data = raw.read()
    samples.frombytes(data[:len(data) // 4 * 4])
    run_tones = tone_lines(args.run_trace)
    with open(args.run_trace) as trace:
        closed = trace.read().rstrip().endswith(" end closed")
    # The schedule as far as the run went.
    schedule = tone_lines(args.schedule)[:len(run_tones)]
    faults, figures = check(schedule, run_tones, samples, args.bound_ms, args.pause_ms, args.mute_ms, closed)
    for fault in faults:
        print("FAIL:", fault)
    print("%(tones)d tones, %(sounds)d sounds; slipping %(drift_ppm).0f ppm (%(drift_ms).1f ms at worst), "
          "worst start %(worst_start_ms).2f ms off that, worst pitch %(worst_pitch).4f off; "
          "%(missing)d missing, %(cut)d cut; paused %(pause_ms).0f ms, muted %(muted_ms).0f ms" % figures)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
