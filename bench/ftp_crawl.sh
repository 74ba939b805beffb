#!/usr/bin/env bash
# Side by side on loopback, in one run: our crawl of a whole site (10,000
# directories, 100,000 files) against a breadth-first lister on Python's ftplib
# with one connection (bench/ftplib_lister.py) and against lftp's `find`, on
# pyftpdlib, vsftpd, proftpd and pure-ftpd.
# Usage: bench/ftp_crawl.sh [build-dir]   (run as root: vsftpd needs it)
# KELVANE_BENCH_CRAWL_TOPS=10 makes a tenth of the tree (1,000 directories);
# KELVANE_BENCH_ROUNDS (3) sets the rounds of each comparison, and
# KELVANE_BENCH_SERVERS (all: "pyftpdlib vsftpd proftpd pure-ftpd") the servers.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support/yardsticks.sh"
need_tool lftp
build="${1:-$here/../build}"
bench="$build/bin/bench_ftp_crawl"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }

work="$(mktemp -d /tmp/kelvane-crawl-bench.XXXXXX)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# 10,000 directories, 100,000 files, half of them of a wanted type.
tree="$work/tree"
/usr/bin/python3 "$here/ftp_tree.py" "$tree" "${KELVANE_BENCH_CRAWL_TOPS:-100}"
chmod -R a+rX,go-w "$tree"
# proftpd and pure-ftpd serve anonymous users as the ftp user, who must reach the tree.
chmod a+x "$work"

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

best_of() {  # current best, new figure: the smaller
  awk -v a="$2" -v b="$1" 'BEGIN{print (b == "" || a < b) ? a : b}'
}

time_waits() { ss -Htan state time-wait | wc -l; }

# Every run leaves one connection per directory in TIME_WAIT for 60 seconds,
# and a run that starts among 10,000 of them takes up to three times as long
# (the servers' passive ports and the clients' ports have to be found among
# them). So each timed run waits until those of the run before have gone:
# back to the count before that run, or 61 seconds.
cool_down() {
  for _ in $(seq 61); do
    [ "$(time_waits)" -le $((before_run + 200)) ] && return
    sleep 1
  done
}
before_run=$(time_waits)

run_lister() {
  cool_down; before_run=$(time_waits)
  /usr/bin/time -f "%e %M" -o "$work/time.lister" \
    /usr/bin/python3 "$here/ftplib_lister.py" 127.0.0.1 "$port" >"$work/lister.out"
  read -r secs kib <"$work/time.lister"
  best_lister=$(best_of "$best_lister" "$secs")
  if [ "$kib" -gt "$lister_kib" ]; then lister_kib=$kib; fi
}

run_ours() {
  cool_down; before_run=$(time_waits)
  KELVANE_BENCH_FTP_PORT="$port" "$bench" --benchmark_filter=BM_CrawlSite \
    --benchmark_format=json --benchmark_out="$work/ours.json" >/dev/null
  cat "$work/ours.json" >>"$work/ours.all"
  echo >>"$work/ours.all"
}

# Anonymous, as ours; one line per directory and file, the top included.
run_lftp() {
  cool_down; before_run=$(time_waits)
  /usr/bin/time -f "%e" -o "$work/time.lftp" \
    lftp -e 'find /; quit' "ftp://127.0.0.1:$port" >"$work/lftp.out"
  best_lftp=$(best_of "$best_lftp" "$(cat "$work/time.lftp")")
  lftp_lines=$(wc -l <"$work/lftp.out")
}

# Rounds (three by default) of ours and the lister, each round in the other order; the best
# of each counts, so that other work on the machine spoils no comparison.
# lftp's find takes many times as long as either (minutes on this tree), so it
# runs KELVANE_BENCH_LFTP_ROUNDS times, once by default.
measure() {  # name: prints three lines
  local name="$1"
  best_lister="" lister_kib=0 best_lftp="" lftp_lines=0
  : >"$work/ours.all"
  for round in $(seq "$rounds"); do
    if [ $((round % 2)) = 1 ]; then run_lister; run_ours; else run_ours; run_lister; fi
  done
  for _ in $(seq "${KELVANE_BENCH_LFTP_ROUNDS:-1}"); do run_lftp; done
  /usr/bin/python3 - "$work/ours.all" "$name" "$best_lister" "$lister_kib" "$(cat "$work/lister.out")" \
    "$best_lftp" "$lftp_lines" <<'PY'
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
lftp_s, lftp_lines = float(sys.argv[6]), int(sys.argv[7])
best = min(runs, key=lambda r: r["real_time"])
ours = best["real_time"] / 1000.0
peak = max(r["peak_MiB"] for r in runs)
dirs, files = (int(n) for n in lister_out.split())
print("%-9s ours %.2f s (%d dirs, %d rows, peak %.0f MiB)   ftplib %.2f s (%s dirs/files, peak %.0f MiB)"
      % (name, ours, best["dirs"], best["rows"], peak, lister_s, lister_out, lister_kib / 1024))
print("          time ratio ours/ftplib: %.2f (goal <= 1.2)" % (ours / lister_s))
complete = "" if lftp_lines == dirs + files else "  LFTP LISTED %d ENTRIES, NOT %d" % (lftp_lines, dirs + files)
print("          lftp find %.2f s (%d lines); time ratio ours/lftp: %.2f (goal < 1)%s"
      % (lftp_s, lftp_lines, ours / lftp_s, complete))
PY
}

# Our crawl with MLSD and with LIST on one server, three rounds in turns; the
# best of each counts.
compare_listings() {  # name
  local best_mlsd="" best_list="" secs
  for round in $(seq "$rounds"); do
    for mode in mlsd list; do
      cool_down; before_run=$(time_waits)
      if [ "$mode" = list ]; then export KELVANE_BENCH_FTP_LIST_ONLY=1; fi
      KELVANE_BENCH_FTP_PORT="$port" "$bench" --benchmark_filter=BM_CrawlSite \
        --benchmark_format=json --benchmark_out="$work/mode.json" >/dev/null
      unset KELVANE_BENCH_FTP_LIST_ONLY
      secs=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["benchmarks"][0]["real_time"] / 1000)' "$work/mode.json")
      if [ "$mode" = mlsd ]; then best_mlsd=$(best_of "$best_mlsd" "$secs"); else best_list=$(best_of "$best_list" "$secs"); fi
    done
  done
  awk -v n="$1" -v m="$best_mlsd" -v l="$best_list" \
    'BEGIN{printf "          %s: ours with MLSD %.2f s, with LIST %.2f s; ratio MLSD/LIST %.2f (goal <= 1)\n", n, m, l, m / l}'
}

rounds="${KELVANE_BENCH_ROUNDS:-3}"
servers=" ${KELVANE_BENCH_SERVERS:-pyftpdlib vsftpd proftpd pure-ftpd} "
if [[ "$servers" == *" pyftpdlib "* ]]; then
  start_server ftp_pyftpd_server.py --root "$tree"
  measure pyftpdlib
  stop_server
fi
if [[ "$servers" == *" vsftpd "* ]]; then
  start_server ftp_vsftpd_server.py --root "$tree"
  measure vsftpd
  stop_server
fi
# proftpd and pure-ftpd (MLSD), as scripts/setup_ftp_servers.sh unpacked them.
bash "$here/../scripts/setup_ftp_servers.sh" "$build/ftp-servers" >/dev/null
if [[ "$servers" == *" proftpd "* ]]; then
  start_server ftp_unpacked_server.py --server proftpd --servers "$build/ftp-servers" --root "$tree"
  measure proftpd
  compare_listings proftpd
  stop_server
fi
if [[ "$servers" == *" pure-ftpd "* ]]; then
  start_server ftp_unpacked_server.py --server pure-ftpd --servers "$build/ftp-servers" \
    --root "$tree" --list-limit 100000
  measure pure-ftpd
  compare_listings pure-ftpd
  stop_server
fi
