#!/usr/bin/env bash
# The CPU time a crawl uses while its listing waits on a stalled server: the
# scripted server answers LIST with "150" and then sends nothing; the crawl
# waits three seconds (the program's one-second timer running) and is stopped.
# Usage: bench/ftp_stall.sh [build-dir]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bench="$build/bin/bench_ftp_crawl"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }

work="$(mktemp -d /tmp/kelvane-stall-bench.XXXXXX)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/script.json" <<'JSON'
{"replies": {"USER": "331 Password please.", "PASS": "230 Logged in.", "CDUP": "250 Okay.",
             "PWD": "257 \"/\" is the current directory.", "CWD": "250 Okay."},
 "stall_data": true}
JSON
/usr/bin/python3 "$here/../tests/servers/ftp_script_server.py" --script "$work/script.json" \
  --log "$work/commands.log" >"$work/ready" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q READY "$work/ready" 2>/dev/null && break; sleep 0.1; done
port="$(awk '/READY/ {print $2}' "$work/ready")"
[ -n "$port" ] || { echo "the scripted server did not start" >&2; exit 1; }

KELVANE_BENCH_STALL_PORT="$port" "$bench" --benchmark_filter=BM_CrawlStalledListing \
  --benchmark_format=json --benchmark_out="$work/out.json" >/dev/null
/usr/bin/python3 - "$work/out.json" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))["benchmarks"][0]
if run.get("error_occurred"):
    sys.exit("bench failed: %s" % run.get("error_message"))
print("stalled listing: %.1f ms CPU in %.0f ms of waiting (%.3f %% of one core; goal: no measurable CPU)"
      % (run["stall_cpu_ms"], run["stall_ms"], run["cpu_percent"]))
PY
grep -q '^LIST' "$work/commands.log" || { echo "the crawl never listed" >&2; exit 1; }
