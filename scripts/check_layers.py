#!/usr/bin/env python3
"""Fails, naming the file and line, when a source file includes a layer it may
not (ARCHITECTURE.md has the layers), or a library outside the folder that
needs it. Usage: check_layers.py [ROOT]"""
import os
import re
import sys

# What each folder may include of the project's own folders, besides itself.
BELOW = {
    'machine': set(),
    'game': {'machine'},
    'sys': set(),
    'media': {'machine', 'sys'},
    'run': {'machine', 'media', 'sys'},
    'present': {'machine', 'media', 'sys', 'run'},
    'hosts': {'machine', 'media', 'sys', 'run', 'present'},
}
# One unit of the run starts the game itself (the player's game or the demo).
EXCEPTIONS = {('run/game_entry.cpp', 'game')}
# System libraries, each only where it is needed (a path prefix of the including file).
LIBRARIES = {
    'SDL': ('hosts/window/', 'present/audio_output.', 'tests/', 'bench/'),
    'wayland-': ('hosts/window/',),
    'emscripten': ('hosts/web/',),
    'libretro': ('hosts/libretro/', 'tests/', 'bench/'),
    'png.h': ('media/png_writer.cpp', 'packaging/make_icons.cpp'),
    'gif_lib.h': ('media/export/gif_video.cpp', 'tests/'),
    'toml++': ('app/settings.cpp',),
}
CHECKED = tuple(BELOW) + ('app', 'packaging', 'tests', 'bench')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """'hosts/window/x.cpp' -> ('hosts', 'hosts/window'); 'media/x.h' -> ('media', 'media')."""
    parts = path.split('/')
    if parts[0] == 'hosts' and len(parts) > 2:
        return 'hosts', 'hosts/' + parts[1]
    return parts[0], parts[0]


def problems(root):
    for top in CHECKED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            if 'node_modules' in folder:
                continue
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                layer, home = layer_of(path)
                with open(os.path.join(root, path), encoding='utf-8') as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        kind, target = match.groups()
                        if kind == '<':
                            for library, places in LIBRARIES.items():
                                if target.startswith(library) and not path.startswith(places):
                                    yield f'{path}:{number}: includes <{target}>, which belongs in {" or ".join(places)}'
                            continue
                        if layer not in BELOW or '/' not in target:
                            continue
                        their_layer, their_home = layer_of(target)
                        if their_home == home or (path, their_layer) in EXCEPTIONS:
                            continue
                        if layer == 'hosts' and their_layer == 'hosts':
                            yield f'{path}:{number}: includes {target}: a host never includes another host'
                        elif their_layer not in BELOW[layer]:
                            allowed = ', '.join(sorted(BELOW[layer])) or 'nothing of the project'
                            yield f'{path}:{number}: includes {target}: {home}/ may include only {allowed}'


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    found = list(problems(root))
    for problem in found:
        print(problem, file=sys.stderr)
    if found:
        print(f'{len(found)} include(s) cross the layers the wrong way', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
