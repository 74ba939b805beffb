#!/usr/bin/env python3
"""Keeps the program's layers: a file includes only its own layer and the ones below.

The faces, from the bottom: core, platform, engine, gui, app. Inside core the
layers, from the bottom, are CORE_LAYERS. Prints every include that reaches
upward, as FILE:LINE, and fails when there is one.
"""
import pathlib
import re
import sys

FACES = ["core", "platform", "engine", "gui", "app"]
CORE_LAYERS = ["run", "text", "address", "lists", "net", "ftpcrawl", "harvest",
               "retrieval", "outputs", "setup", "shell"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def rank(parts):
    """(face rank, core layer rank) of a path below src/, or None when unknown."""
    if not parts or parts[0] not in FACES:
        return None
    face = FACES.index(parts[0])
    if parts[0] != "core":
        return (face, 0)
    if len(parts) < 3 or parts[1] not in CORE_LAYERS:
        return None
    return (face, CORE_LAYERS.index(parts[1]))


def describe(parts):
    return "/".join(parts[:2]) if parts[0] == "core" else parts[0]


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        own_parts = path.relative_to(src).parts
        own = rank(own_parts)
        if own is None:
            faults.append(f"{path}: lies in no known layer")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target_parts = pathlib.PurePosixPath(match.group(1)).parts
            target = rank(target_parts)
            if target is None:
                if target_parts[0] in FACES:
                    faults.append(f"{path}:{number}: includes {match.group(1)}, which lies in no known layer")
                continue
            if target > own:
                faults.append(f"{path}:{number}: {describe(own_parts)} includes "
                              f"{match.group(1)} from {describe(target_parts)}, a layer above it")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
