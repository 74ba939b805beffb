#!/usr/bin/python3
"""The floor for the crawl benchmark: a breadth-first lister of a whole FTP
site on Python's ftplib, one reused connection, LIST per directory.
Usage: ftplib_lister.py HOST PORT  -> prints the number of directories and files."""
import collections
import ftplib
import sys

ftp = ftplib.FTP()
ftp.connect(sys.argv[1], int(sys.argv[2]))
ftp.login("anonymous", "bench@example.org")
queue, dirs, files = collections.deque(["/"]), 0, 0
while queue:
    path = queue.popleft()
    lines = []
    ftp.retrlines("LIST " + path, lines.append)
    dirs += 1
    for line in lines:
        name = line.split(None, 8)[-1]
        if line.startswith("d") and not name.startswith("."):
            queue.append(path.rstrip("/") + "/" + name)
        elif line.startswith("-"):
            files += 1
ftp.quit()
print(dirs, files)
