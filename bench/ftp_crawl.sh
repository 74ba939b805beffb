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

# 10,000 directories, 100,000 files, half of them of a wanted type.
tree="$work/tree"
/usr/bin/python3 "$here/ftp_tree.py" "$tree"
chmod -R a+rX,go-w "$tree"

start_server() {  # script, args...: sets server_pid and port
  local script="$1"; shift
  /usr/bin/python3 "$here/../tests/servers/$script" "$@" >"$work/ready" 2>"$work/server.log" &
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

# Three rounds, ours and the lister in turn; the best of each counts, so that
# other work on the machine spoils no comparison.
measure() {  # name: prints one line
  local name="$1" best_lister="" lister_kib=0
  : >"$work/ours.all"
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time.lister" \
      /usr/bin/python3 "$here/ftplib_lister.py" 127.0.0.1 "$port" >"$work/lister.out"
    read -r secs kib <"$work/time.lister"
    best_lister=$(awk -v a="$secs" -v b="$best_lister" 'BEGIN{print (b == "" || a < b) ? a : b}')
    [ "$kib" -gt "$lister_kib" ] && lister_kib=$kib
    KELVANE_BENCH_FTP_PORT="$port" "$bench" --benchmark_format=json \
      --benchmark_out="$work/ours.json" >/dev/null
    cat "$work/ours.json" >>"$work/ours.all"
    echo >>"$work/ours.all"
  done
  /usr/bin/python3 - "$work/ours.all" "$name" "$best_lister" "$lister_kib" "$(cat "$work/lister.out")" <<'PY'
import json, sys
text = open(sys.argv[1]).read()
runs, decoder, pos = [], json.JSONDecoder(), 0
while True:
    while pos < len(text) and text[pos].isspace():
        pos += 1
    if pos >= len(text):
        break
    doc, pos = decoder.raw_decode(text, pos)
    runs.append(doc["benchmarks"][0])
name, lister_s, lister_kib, lister_out = sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
best = min(runs, key=lambda r: r["real_time"])
ours = best["real_time"] / 1000.0
peak = max(r["peak_MiB"] for r in runs)
print("%-9s ours %.2f s (%d dirs, %d rows, peak %.0f MiB)   ftplib %.2f s (%s dirs/files, peak %.0f MiB)"
      % (name, ours, best["dirs"], best["rows"], peak, lister_s, lister_out, lister_kib / 1024))
print("          time ratio ours/ftplib: %.2f (goal <= 1.2)" % (ours / lister_s))
PY
}

start_server ftp_pyftpd_server.py --root "$tree"
measure pyftpdlib
stop_server
start_server ftp_vsftpd_server.py --root "$tree"
measure vsftpd
stop_server
