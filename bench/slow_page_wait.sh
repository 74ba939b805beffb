#!/usr/bin/env bash
# CPU time of the connect step on a page whose server answers only after three
# seconds, beside the same page answered at once: the difference is what the
# wait costs (it should be about nothing).
#
#   bench/slow_page_wait.sh [build-dir]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
driver="$build/bin/bench_slow_page_wait"
[ -x "$driver" ] || { echo "build $driver first" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/python3 "$here/../tests/servers/http_server.py" --root "$work" >"$work/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q READY "$work/server.out" 2>/dev/null && break; sleep 0.1; done
port="$(awk '/READY/ {print $2}' "$work/server.out")"
[ -n "$port" ] || { echo "server did not start" >&2; cat "$work/server.out" >&2; exit 1; }

KELVANE_BENCH_SERVER="http://127.0.0.1:$port" "$driver" --benchmark_format=csv 2>/dev/null |
  awk -F, '
    /BM_ConnectToLatePage\/0\//    { now_wall = $3; now_cpu = $NF }
    /BM_ConnectToLatePage\/3000\// { late_wall = $3; late_cpu = $NF }
    END {
      printf "page answered at once:       %7.0f ms wall, %6.2f ms CPU\n", now_wall, now_cpu
      printf "page answered after 3 s:     %7.0f ms wall, %6.2f ms CPU\n", late_wall, late_cpu
      printf "CPU of the 3-second wait:    %6.2f ms (%.2f%% of one core)\n",
             late_cpu - now_cpu, (late_cpu - now_cpu) / 30
    }'
