#!/usr/bin/env bash
# Side by side on loopback, in one run: our crawl of a whole site (10,000
# directories, 100,000 files) against a breadth-first lister on Python's ftplib
# with one connection (bench/ftplib_lister.py), on pyftpdlib and on vsftpd.
# Usage: bench/ftp_crawl.sh [build-dir]   (run as root: vsftpd needs it)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bench="$build/bin/bench_ftp_crawl"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }

work="$(mktemp -d /tmp/kelvane-crawl-bench.XXXXXX)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# 100 directories of 99 subdirectories each (10,000 directories below the top);
# 10 files in each of them: 100,000 files, half of them of a wanted type.
tree="$work/tree"
/usr/bin/python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
def files(path):
    for k in range(10):
        open(os.path.join(path, "file-%d.%s" % (k, "txt" if k % 2 else "dat")), "w").close()
for i in range(100):
    top = os.path.join(root, "d%03d" % i)
    os.makedirs(top)
    files(top)
    for j in range(99):
        sub = os.path.join(top, "s%02d" % j)
        os.mkdir(sub)
        files(sub)
PY
chmod -R a+rX,go-w "$tree"

start_server() {  # script, args...: sets server_pid and port
  local script="$1"; shift
  /usr/bin/python3 "$here/../tests/servers/$script" "$@" >"$work/ready" &
  server_pid=$!
  for _ in $(seq 100); do grep -q READY "$work/ready" 2>/dev/null && break; sleep 0.1; done
  port="$(awk '/READY/ {print $2}' "$work/ready")"
  [ -n "$port" ] || { echo "$script did not start" >&2; exit 1; }
}

stop_server() {
  kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  server_pid=""
  rm -f "$work/ready"
}

measure() {  # name: runs both, prints one line
  local name="$1"
  /usr/bin/time -f "%e %M" -o "$work/time.lister" \
    /usr/bin/python3 "$here/ftplib_lister.py" 127.0.0.1 "$port" >"$work/lister.out"
  read -r lister_s lister_kib <"$work/time.lister"
  KELVANE_BENCH_FTP_PORT="$port" "$bench" --benchmark_format=json \
    --benchmark_out="$work/ours.json" >/dev/null
  /usr/bin/python3 - "$work/ours.json" "$name" "$lister_s" "$lister_kib" "$(cat "$work/lister.out")" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))["benchmarks"][0]
name, lister_s, lister_kib, lister_out = sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
ours = run["real_time"] / 1000.0
print("%-9s ours %.2f s (%d dirs, %d rows, peak %.0f MiB)   ftplib %.2f s (%s dirs/files, peak %.0f MiB)"
      % (name, ours, run["dirs"], run["rows"], run["peak_MiB"], lister_s, lister_out,
         lister_kib / 1024))
print("          time ratio ours/ftplib: %.2f (goal <= 1.2)" % (ours / lister_s))
PY
}

start_server ftp_pyftpd_server.py --root "$tree"
measure pyftpdlib
stop_server
start_server ftp_vsftpd_server.py --root "$tree"
measure vsftpd
stop_server
