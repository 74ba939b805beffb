#!/usr/bin/env python3
"""Keeps the program's layers: a file includes only its own layer and the ones below.

The faces, from the bottom: core, platform, engine, then the window (gui) and
the command line (app/cli) side by side, neither including the other, and the
window's main (app) on top. Inside core the layers, from the bottom, are
CORE_LAYERS. Prints every include that reaches upward or sideways, as
FILE:LINE, and fails when there is one.
"""
import pathlib
import re
import sys

FACE_RANKS = {"core": 0, "platform": 1, "engine": 2, "gui": 3, "cli": 3, "app": 4}
CORE_LAYERS = ["run", "text", "address", "lists", "net", "ftpcrawl", "harvest",
               "retrieval", "outputs", "setup", "shell"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def face_of(parts):
    if parts[:2] == ("app", "cli") or parts[-1] == "kelvane_cli_main.cpp":
        return "cli"
    return parts[0] if parts and parts[0] in FACE_RANKS else None


def rank(parts):
    """(face, face rank, core layer rank) of a path below src/, or None when unknown."""
    face = face_of(parts)
    if face is None:
        return None
    if face != "core":
        return (face, FACE_RANKS[face], 0)
    if len(parts) < 3 or parts[1] not in CORE_LAYERS:
        return None
    return (face, 0, CORE_LAYERS.index(parts[1]))


def reaches_up(own, target):
    if target[1:] > own[1:]:
        return "a layer above it"
    if target[0] != own[0] and target[1] == own[1]:
        return "a face beside it"
    return None


def describe(parts):
    return "/".join(parts[:2]) if parts[0] == "core" else face_of(parts)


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
                if target_parts[0] in FACE_RANKS or target_parts[0] == "app":
                    faults.append(f"{path}:{number}: includes {match.group(1)}, which lies in no known layer")
                continue
            where = reaches_up(own, target)
            if where:
                faults.append(f"{path}:{number}: {describe(own_parts)} includes "
                              f"{match.group(1)} from {describe(target_parts)}, {where}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
