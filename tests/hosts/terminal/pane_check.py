#!/usr/bin/env python3
"""Checks a riding moment captured from the terminal host (tmux capture-pane -e):
the three one-pixel roads, the ramp and the rider are all on screen.
Usage: pane_check.py PANE_WITH_ESCAPES  (prints what is missing, status 1)"""
import re
import sys

CYAN = (85, 255, 255)
MAGENTA = (255, 85, 255)
WHITE = (255, 255, 255)
SGR = re.compile(r'\x1b\[([0-9;]*)m')


def cells(line):
    """The line's characters, each with its foreground colour (None: default)."""
    out, colour, at = [], None, 0
    for match in SGR.finditer(line + '\x1b[m'):
        out += [(ch, colour) for ch in line[at:match.start()]]
        at = match.end()
        codes = [int(c) if c else 0 for c in match.group(1).split(';')]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code in (0, 39):
                colour = None
            elif code == 38 and codes[i + 1:i + 2] == [2]:
                colour = tuple(codes[i + 2:i + 5])
                i += 4
            elif code in (38, 48) and codes[i + 1:i + 2] == [5]:
                i += 2
            elif code == 48 and codes[i + 1:i + 2] == [2]:
                i += 4
            i += 1
    return out


def lit(cell, colours):
    ch, colour = cell
    return ch != ' ' and ch != '\u2800' and not ch.isascii() and colour in colours


def main(path):
    with open(path, encoding='utf-8') as f:
        rows = [cells(line.rstrip('\n')) for line in f]
    width = max(len(r) for r in rows)
    problems = []
    # A road: a row lit in cyan nearly across (the hint may lie over one).
    roads = [y for y, r in enumerate(rows) if sum(lit(c, [CYAN]) for c in r) >= 0.7 * width]
    if len(roads) != 3:
        problems.append(f'{len(roads)} road rows (rows {roads}), not 3')
    else:
        # The ramp: cyan between the lowest two roads, climbing to the right.
        ramp = [(y, x) for y in range(roads[1] + 1, roads[2]) for x, c in enumerate(rows[y]) if lit(c, [CYAN])]
        ramp_rows = sorted({y for y, _ in ramp})
        if len(ramp_rows) < 2:
            problems.append(f'no ramp: cyan cells above the lowest road {ramp}')
        else:
            left = {y: min(x for yy, x in ramp if yy == y) for y in ramp_rows}
            if not left[ramp_rows[0]] > left[ramp_rows[-1]]:
                problems.append(f'the cyan above the lowest road does not climb to the right: {left}')
        # The rider: on the top road, in white and magenta dots.
        rider = [(y, x) for y in range(0, roads[0]) for x, c in enumerate(rows[y]) if lit(c, [WHITE, MAGENTA])]
        if len(rider) < 2:
            problems.append(f'no rider above the top road: {rider}')
    for p in problems:
        print('pane_check: ' + p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
