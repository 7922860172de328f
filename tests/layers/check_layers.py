#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

Outside a screens/ folder no file includes a Widgets header or a screens/ header, and no library
built from such files links Widgets, even through another library. No file includes a higher
subsystem, and the platform's rooms include each other one way only.

usage: check_layers.py SRC_DIR QTWIDGETS_INCLUDE_DIR
Prints one line per violation and exits 1 when there is any.
"""
import os
import re
import sys

# Subsystems from the bottom up; a file may include its own subsystem and the ones below it.
SUBSYSTEMS = ['platform', 'ui', 'catalog', 'editor', 'cards', 'export', 'merge', 'countdown', 'ai', 'settings', 'app']
# The platform's rooms, bottom up; rooms on one level do not include each other.
ROOM_LEVELS = {'system': 0, 'json': 1, 'store': 1, 'net': 1, 'services': 1, 'secrets': 1,
               'remote': 2, 'screens': 2}
WIDGETS_LINKS = {'Qt6::Widgets', 'Qt6::PrintSupport', 'Qt6::MultimediaWidgets'}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def place(path):
    """(subsystem, room or None, is_screens) of a path relative to src/."""
    parts = path.split('/')
    if len(parts) < 2 or parts[0] not in SUBSYSTEMS:
        return None
    room = parts[1] if parts[0] == 'platform' and len(parts) > 2 else None
    return parts[0], room, 'screens' in parts[1:-1] or parts[0] == 'ui'


def check_includes(src, widgets_headers):
    problems = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.relpath(os.path.join(root, name), src)
            here = place(path)
            if here is None:
                continue
            subsystem, room, screens = here
            text = open(os.path.join(src, path), encoding='utf-8').read()
            for kind, target in INCLUDE.findall(text):
                if kind == '<':
                    header = target.split('/')[-1]
                    if not screens and (target.startswith('QtWidgets/') or header in widgets_headers):
                        problems.append(f'{path}: includes the Widgets header <{target}> outside screens/')
                    continue
                there = place(target)
                if there is None:
                    continue
                t_subsystem, t_room, t_screens = there
                if not screens and t_screens:
                    problems.append(f'{path}: includes the screens header "{target}" outside screens/')
                if SUBSYSTEMS.index(t_subsystem) > SUBSYSTEMS.index(subsystem):
                    problems.append(f'{path}: includes the higher subsystem "{target}"')
                if subsystem == t_subsystem == 'platform' and room and t_room and room != t_room:
                    if ROOM_LEVELS.get(t_room, 0) >= ROOM_LEVELS.get(room, 0):
                        problems.append(f'{path}: the room {room}/ includes "{target}" '
                                        'of a room on its level or above')
    return problems


def cmake_calls(text, command):
    for match in re.finditer(command + r'\(([^)]*)\)', text):
        words = re.sub(r'#[^\n]*', '', match.group(1)).split()
        if words:
            yield words[0], words[1:]


def check_links(src):
    sources, links, folders = {}, {}, {}
    for root, _, files in os.walk(src):
        if 'CMakeLists.txt' not in files:
            continue
        text = open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8').read()
        for target, words in cmake_calls(text, 'add_library'):
            folders[target] = os.path.relpath(root, src)
            sources[target] = [w for w in words if w.endswith('.cpp')]
        for target, words in cmake_calls(text, 'target_link_libraries'):
            links.setdefault(target, set()).update(
                w for w in words if w not in ('PUBLIC', 'PRIVATE', 'INTERFACE'))

    def reaches_widgets(target, seen):
        if target in WIDGETS_LINKS:
            return True
        if target in seen:
            return False
        seen.add(target)
        return any(reaches_widgets(t, seen) for t in links.get(target, ()))

    problems = []
    for target, files in sorted(sources.items()):
        paths = [os.path.normpath(os.path.join(folders[target], f)) for f in files]
        if paths and all(place(p) and place(p)[2] for p in paths):
            continue
        if reaches_widgets(target, set()):
            problems.append(f'{target}: built from files outside screens/ but links Widgets')
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    src, widgets_dir = sys.argv[1], sys.argv[2]
    widgets_headers = {n for n in os.listdir(widgets_dir) if n.startswith('Q') and '.' not in n}
    if not widgets_headers:
        print(f'no Widgets headers in {widgets_dir}', file=sys.stderr)
        return 2
    problems = check_includes(src, widgets_headers) + check_links(src)
    for problem in sorted(problems):
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
