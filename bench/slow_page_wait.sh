#!/usr/bin/env bash
# CPU time of the connect step on a page whose server answers only after three
# seconds, and of two seconds inside that wait (it should be about nothing).
# Without a window, then with the window's browser offscreen (its sandbox off).
#
#   bench/slow_page_wait.sh [build-dir]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
driver="$build/bin/bench_slow_page_wait"
[ -x "$driver" ] || { echo "build $driver first" >&2; exit 1; }

source "$here/support/test_servers.sh"

start_test_server http_server.py --root "$work"

KELVANE_BENCH_SERVER="http://127.0.0.1:$port" "$driver" --benchmark_format=csv 2>/dev/null |
  awk -F, '
    NR == 1 { for (i = 1; i <= NF; i++) column[$i] = i }
    /BM_/ {
      what = $1 ~ /Browser/ ? "with the browser offscreen" : "without a window"
      printf "connect %s: %.0f ms wall, %.2f ms CPU; CPU in 2 s of the wait: %.2f ms\n",
             what, $column["real_time"], $column["\"connect_cpu_ms\""], $column["\"wait_2s_cpu_ms\""]
    }'
