#!/usr/bin/env python3
"""Fails when a file includes a header of a folder it may not build on.

The library's subsystem folders build on each other thus: camera, sensors and
pins on nothing of ours, overlay on those three; the private headers at the
top of src/ (logging, angles) serve every one of them. The QML plugin, the
simulator, the viewer and the benchmarks are clients: of the library they
include the public headers only (not *_p.h), of the simulator only its public
header. Tests may look inside, and are not checked.

Usage: layering.py SOURCE_DIR
Prints one line per include that breaks a rule; exits 1 when there is one.
"""

import posixpath
import re
import sys
from pathlib import Path, PurePosixPath

# What each library folder builds on, besides itself and the top of src/.
LIBRARY = {
    'src/camera': (),
    'src/sensors': (),
    'src/pins': (),
    'src/overlay': ('src/camera', 'src/sensors', 'src/pins'),
}
LIBRARY_TOP = 'src'
CLIENTS = ('qml', 'simulator', 'examples/viewer', 'bench')
# The simulator's installed headers; the rest of it is its own.
SIMULATOR_PUBLIC = {'simulator/device/simulateddevice.h', 'simulator/device/simulatedmotion.h'}

SOURCE_SUFFIXES = {'.h', '.c', '.cpp'}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """The folder whose rules bind `path` (relative, posix), or None."""
    for folder in (*LIBRARY, *CLIENTS):
        if path.startswith(folder + '/'):
            return folder
    if PurePosixPath(path).parent == PurePosixPath(LIBRARY_TOP):
        return LIBRARY_TOP
    return None


def sources(root):
    """Every header and source file under the checked folders, relative."""
    found = []
    for top in sorted({f.split('/')[0] for f in (*LIBRARY, *CLIENTS)}):
        for file in sorted((root / top).rglob('*')):
            if file.suffix in SOURCE_SUFFIXES and file.is_file():
                found.append(file.relative_to(root).as_posix())
    return found


def unknown_library_folders(files):
    """Folders of src/ that no rule names: what they build on is unknown."""
    return sorted({posixpath.dirname(f) for f in files if f.startswith(LIBRARY_TOP + '/') and not folder_of(f)})


def resolve(include, quoted, including, headers):
    """The project headers an include may name: none for Qt, the standard
    library and generated headers, more than one when the name is ambiguous.
    A quoted name is looked for beside the including file first, as the
    compiler does; then, as the targets put their folders on the include
    path, by its trailing path."""
    if quoted:
        beside = posixpath.normpath(posixpath.join(posixpath.dirname(including), include))
        if beside in headers:
            return [beside]
    return sorted(h for h in headers if h == include or h.endswith('/' + include))


def is_library_public(header):
    return folder_of(header) in LIBRARY and not header.endswith('_p.h')


def breach(folder, header):
    """Why `folder` may not include `header`, or None when it may."""
    target = folder_of(header)
    if target == folder:
        return None
    if folder in LIBRARY:
        if target == LIBRARY_TOP or target in LIBRARY[folder]:
            return None
        built_on = ', '.join(f.split('/')[1] for f in LIBRARY[folder]) or 'nothing of ours'
        return '{} builds on {}'.format(folder.split('/')[1], built_on)
    if folder == LIBRARY_TOP:
        return 'the top of src/ builds on no subsystem folder'
    if is_library_public(header) or header in SIMULATOR_PUBLIC:
        return None
    return '{} uses public headers only'.format(folder)


def check(root):
    files = sources(root)
    headers = {f for f in files if f.endswith('.h')}
    problems = ['{}: a library folder without a rule in layering.py'.format(f) for f in unknown_library_folders(files)]
    for file in files:
        folder = folder_of(file)
        if not folder:
            continue
        text = (root / file).read_text(encoding='utf-8', errors='replace')
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            named = resolve(match.group(2), match.group(1) == '"', file, headers)
            if len(named) > 1:
                problem = '{} may be any of {}'.format(match.group(2), ', '.join(named))
            else:
                reason = named and breach(folder, named[0])
                problem = reason and 'includes {}: {}'.format(named[0], reason)
            if problem:
                problems.append('{}:{}: {}'.format(file, number, problem))
    return files, problems


def main(arguments):
    if len(arguments) != 2:
        print('usage: layering.py SOURCE_DIR', file=sys.stderr)
        return 2
    files, problems = check(Path(arguments[1]))
    if not files:
        print('no sources under', arguments[1], file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
