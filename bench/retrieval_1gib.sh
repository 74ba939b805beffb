#!/usr/bin/env bash
# 1 GiB retrieved through the whole retrieval queue, over HTTP and over FTP,
# side by side with curl in one run on loopback. Prints throughputs, their
# ratio, the peak memory of each process and the longest event-loop stall of
# ours (how long the window would have been frozen).
#
#   [ROUNDS=3] bench/retrieval_1gib.sh [build-dir] [bytes]   (defaults: build, 1 GiB)
#   Run as root when vsftpd is wanted; otherwise pyftpdlib serves the FTP file.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bytes="${2:-1073741824}"
driver="$build/bin/bench_retrieval_queue"
[ -x "$driver" ] || { echo "build $driver first" >&2; exit 1; }

work="$(mktemp -d /tmp/kelvane-retrieval-bench.XXXXXX)"
pids=""
cleanup() {
  for pid in $pids; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Not run in a command substitution: that subshell would keep the server's
# process id from the cleanup, and the server would outlive the script.
start_server() {  # script, ready file, arguments...
  local script="$1" ready="$2"
  shift 2
  /usr/bin/python3 "$here/../tests/servers/$script" "$@" >"$ready" 2>&1 &
  pids="$pids $!"
  for _ in $(seq 100); do grep -q READY "$ready" 2>/dev/null && break; sleep 0.1; done
}
port_of() { awk '/READY/ {print $2}' "$1"; }

mkdir -p "$work/tree" "$work/out"
head -c "$bytes" /dev/urandom >"$work/tree/big.bin"
chmod -R a+rX,go-w "$work/tree"
start_server http_server.py "$work/http.ready" --root "$work/tree"
if [ "$(id -u)" = 0 ]; then
  start_server ftp_vsftpd_server.py "$work/ftp.ready" --root "$work/tree"
else
  start_server ftp_pyftpd_server.py "$work/ftp.ready" --root "$work/tree"
fi
http_port="$(port_of "$work/http.ready")"
ftp_port="$(port_of "$work/ftp.ready")"
[ -n "$http_port" ] && [ -n "$ftp_port" ] || { echo "servers did not start" >&2; exit 1; }

# "<seconds> <peak KiB>" of a command.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/stdout" 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; exit 1; }
  cat "$work/time"
}
check_and_remove() {
  local size
  size="$(stat -c %s "$1")"
  [ "$size" = "$bytes" ] || { echo "$1: $size bytes, expected $bytes" >&2; exit 1; }
  rm -f "$1"
}

run_curl() {  # url; sets s and kib
  read -r s kib < <(measure curl -sS --fail -o "$work/out/curl.bin" "$1")
  check_and_remove "$work/out/curl.bin"
}
run_ours() {  # url; sets s, kib and st (the longest stall)
  read -r s kib < <(KELVANE_BENCH_ROW="$1" KELVANE_BENCH_DEST="$work/out" \
    measure "$driver" --benchmark_format=json)
  check_and_remove "$work/out/big.bin"
  st="$(/usr/bin/python3 -c 'import json, sys
print(int(json.load(open(sys.argv[1]))["benchmarks"][0]["stall_ms"]))' "$work/stdout")"
}
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

# The machine is shared and a single run can be slowed by other work at any
# moment: the two take turns, who goes first alternates from round to round,
# and besides the best of each, the median of the rounds' own ratios is shown.
rounds="${ROUNDS:-3}"
for proto in http ftp; do
  url="ftp://127.0.0.1:$ftp_port/big.bin"
  [ "$proto" = http ] && url="http://127.0.0.1:$http_port/big.bin"
  curl_s=""; curl_kib=0; ours_s=""; ours_kib=0; stall=0; ratios=""
  for round in $(seq "$rounds"); do
    if [ $((round % 2)) = 1 ]; then
      run_curl "$url"; round_curl=$s; curl_k=$kib
      run_ours "$url"; round_ours=$s; ours_k=$kib
    else
      run_ours "$url"; round_ours=$s; ours_k=$kib
      run_curl "$url"; round_curl=$s; curl_k=$kib
    fi
    curl_s="$(best "$round_curl" "$curl_s")"; ours_s="$(best "$round_ours" "$ours_s")"
    [ "$curl_k" -gt "$curl_kib" ] && curl_kib=$curl_k
    [ "$ours_k" -gt "$ours_kib" ] && ours_kib=$ours_k
    [ "$st" -gt "$stall" ] && stall=$st
    ratios="$ratios $(awk -v c="$round_curl" -v o="$round_ours" 'BEGIN { print c / o }')"
  done
  median="$(echo "$ratios" | tr ' ' '\n' | sed '/^$/d' | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
  awk -v p="$proto" -v b="$bytes" -v cs="$curl_s" -v ck="$curl_kib" -v os="$ours_s" -v ok="$ours_kib" \
      -v st="$stall" -v md="$median" -v r="$rounds" 'BEGIN {
    cm = b / cs / 1048576; om = b / os / 1048576
    printf "%s, %d bytes, best of %d rounds (process start included for both):\n", toupper(p), b, r
    printf "  curl:    %8.1f MiB/s  %6.2f s  peak %6.1f MiB\n", cm, cs, ck / 1024
    printf "  kelvane: %8.1f MiB/s  %6.2f s  peak %6.1f MiB  longest stall %d ms\n", om, os, ok / 1024, st
    printf "  throughput ratio (kelvane / curl): %.2f   (target >= 0.8; memory target < 100 MiB)\n", om / cm
    printf "  median of the rounds'"'"' own ratios: %.2f\n", md
  }'
done
