#!/usr/bin/python3
"""Writes the crawl benchmarks' FTP tree under ROOT: TOPS directories (100
unless given) of 99 subdirectories each (10,000 directories below the top), 10
files in each of them: 100,000 empty files, half ".dat" and half ".txt".

  bench/ftp_tree.py ROOT [TOPS]
"""
import os
import sys


def files(path):
    for k in range(10):
        open(os.path.join(path, "file-%d.%s" % (k, "txt" if k % 2 else "dat")), "w").close()


def main(root, tops):
    for i in range(tops):
        top = os.path.join(root, "d%03d" % i)
        os.makedirs(top)
        files(top)
        for j in range(99):
            sub = os.path.join(top, "s%02d" % j)
            os.mkdir(sub)
            files(sub)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 100)
