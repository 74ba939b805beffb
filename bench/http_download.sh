#!/usr/bin/env bash
# HTTP retrieval of a large body on loopback: the transfer control against curl,
# side by side in one run. Prints both throughputs, their ratio and the peak
# memory of each process, then the CPU time of a two-second wait on a silent server.
#
#   [ROUNDS=3] bench/http_download.sh [build-dir] [bytes]   (defaults: build, 1 GiB)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bytes="${2:-1073741824}"
driver="$build/bin/bench_http_download"
[ -x "$driver" ] || { echo "build $driver first" >&2; exit 1; }

source "$here/support/test_servers.sh"

start_test_server http_server.py --root "$work"
url="http://127.0.0.1:$port/large/$bytes"

# Runs a command under /usr/bin/time; prints "<seconds> <peak KiB>".
measure() {
  local timing="$work/time.txt"
  /usr/bin/time -v -o "$timing" "$@" >/dev/null 2>"$work/stderr.txt" ||
    { cat "$work/stderr.txt" >&2; exit 1; }
  local elapsed peak
  elapsed="$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$timing" |
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')"
  peak="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$timing")"
  echo "$elapsed $peak"
}

check_size() {
  local size
  size="$(stat -c %s "$1")"
  [ "$size" = "$bytes" ] || { echo "$2 stored $size bytes, expected $bytes" >&2; exit 1; }
  rm -f "$1"
}

# The machine is shared, so the tools take turns and each keeps its best round.
rounds="${ROUNDS:-3}"
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
most() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a > b) ? a : b }'; }
curl_s=""; curl_kib=""; ours_s=""; ours_kib=""
for _ in $(seq "$rounds"); do
  read -r s kib < <(measure curl -sS --fail -o "$work/curl.bin" "$url")
  check_size "$work/curl.bin" curl
  curl_s="$(best "$s" "$curl_s")"; curl_kib="$(most "$kib" "$curl_kib")"
  read -r s kib < <(KELVANE_BENCH_URL="$url" KELVANE_BENCH_FILE="$work/ours.bin" \
    measure "$driver" --benchmark_filter=BM_HttpRetrieveToFile)
  check_size "$work/ours.bin" kelvane
  ours_s="$(best "$s" "$ours_s")"; ours_kib="$(most "$kib" "$ours_kib")"
done

awk -v b="$bytes" -v r="$rounds" -v cs="$curl_s" -v ck="$curl_kib" -v os="$ours_s" -v ok="$ours_kib" 'BEGIN {
  cm = b / cs / 1048576; om = b / os / 1048576
  printf "body: %d bytes on loopback, best of %d rounds each (peak memory: the highest)\n", b, r
  printf "curl:    %8.1f MiB/s  %6.2f s  peak %6.1f MiB\n", cm, cs, ck / 1024
  printf "kelvane: %8.1f MiB/s  %6.2f s  peak %6.1f MiB\n", om, os, ok / 1024
  printf "throughput ratio (kelvane / curl): %.2f   (target >= 0.8)\n", om / cm
  printf "peak memory: %.1f MiB   (target < 64 MiB)\n", ok / 1024
}'

echo "idle wait on a server that never answers (CPU should be ~0 ms):"
KELVANE_BENCH_SILENT_URL="http://127.0.0.1:$port/silent" \
  "$driver" --benchmark_filter=BM_HttpWaitOnSilentServer 2>/dev/null | grep BM_
