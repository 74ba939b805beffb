#!/usr/bin/env bash
# Side by side on loopback, in one run: our FTP engine and curl retrieving a
# 1 GiB file and listing a directory of 100,000 entries from vsftpd; and the CPU
# our client burns while it waits on a server that never greets.
# Usage: bench/ftp_download.sh [build-dir]   (run as root: vsftpd needs it)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bench="$build/bin/bench_ftp_client"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }

work="$(mktemp -d /tmp/kelvane-ftp-bench.XXXXXX)"
server_pid=""
silent_pid=""
cleanup() {
  for pid in $server_pid $silent_pid; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

tree="$work/tree"
mkdir -p "$tree/many" "$work/out"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$tree/big.bin"
/usr/bin/python3 - "$tree/many" <<'PY'
import os, sys
for i in range(100000):
    open(os.path.join(sys.argv[1], "file-%06d.txt" % i), "w").close()
PY
chmod -R a+rX,go-w "$tree"

/usr/bin/python3 "$here/../tests/servers/ftp_vsftpd_server.py" --root "$tree" >"$work/ready" &
server_pid=$!
for _ in $(seq 100); do grep -q READY "$work/ready" 2>/dev/null && break; sleep 0.1; done
port="$(awk '/READY/ {print $2}' "$work/ready")"
[ -n "$port" ] || { echo "vsftpd did not start" >&2; exit 1; }
/usr/bin/python3 "$here/../tests/servers/ftp_pyftpd_server.py" --silent >"$work/silent" &
silent_pid=$!
for _ in $(seq 100); do grep -q READY "$work/silent" 2>/dev/null && break; sleep 0.1; done
silent_port="$(awk '/READY/ {print $2}' "$work/silent")"

# Mean wall-clock seconds of three curl runs (as the benchmark reports its own)
# and curl's peak memory in KiB.
curl_mean() {
  local total=0 mem=0
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" curl -s "$@" >/dev/null
    read -r secs kib <"$work/time"
    total=$(awk "BEGIN{print $total + $secs}")
    [ "$kib" -gt "$mem" ] && mem=$kib
  done
  echo "$(awk "BEGIN{print $total / 3}") $mem"
}

read -r curl_get curl_get_kib < <(curl_mean -o "$work/out/curl.bin" "ftp://127.0.0.1:$port/big.bin")
read -r curl_list curl_list_kib < <(curl_mean "ftp://127.0.0.1:$port/many/")
rm -f "$work/out/curl.bin"

KELVANE_BENCH_FTP_PORT="$port" KELVANE_BENCH_FTP_FILE=/big.bin KELVANE_BENCH_FTP_DIR=/many \
KELVANE_BENCH_DEST="$work/out/ours.bin" KELVANE_BENCH_SILENT_PORT="$silent_port" \
  "$bench" --benchmark_format=json --benchmark_out="$work/ours.json" >/dev/null

/usr/bin/python3 - "$work/ours.json" "$curl_get" "$curl_list" "$curl_get_kib" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
curl_get, curl_list, curl_kib = float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
get, lst = runs["BM_FtpRetrieve"], runs["BM_FtpList"]
ours_get = get["real_time"] / 1000.0
ours_list = lst["real_time"] / 1000.0
print("1 GiB RETR:  ours %.2f s (%.0f MiB/s, peak %.0f MiB)  curl %.2f s (%.0f MiB/s, peak %.0f MiB)"
      % (ours_get, 1024 / ours_get, get["peak_MiB"], curl_get, 1024 / curl_get, curl_kib / 1024))
print("  throughput ratio ours/curl: %.2f (goal >= 0.8)" % (curl_get / ours_get))
print("100,000-entry LIST: ours %.3f s (%d lines, peak %.0f MiB)  curl %.3f s"
      % (ours_list, lst["lines"], lst["peak_MiB"], curl_list))
print("  time ratio ours/curl: %.2f (goal <= 1.5)" % (ours_list / curl_list))
wait = runs["BM_FtpSilentServerWait"]
print("Waiting 2 s on a silent server: %.0f ms wall, %.1f ms CPU"
      % (wait["real_time"], wait["cpu_time"]))
PY
