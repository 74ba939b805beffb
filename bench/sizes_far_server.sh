#!/usr/bin/env bash
# The size check of COUNT elements on a far server (every answer DELAY ms late)
# with one request at a time and with CONNECTIONS at once, side by side in one
# run. Prints both times and their ratio (target: at most 0.2 with 8) and the
# peak memory of each.
#
#   [ROUNDS=3] [DELAY=25] [CONNECTIONS=8] bench/sizes_far_server.sh [build-dir] [count]
#   (defaults: build, 1000)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
count="${2:-1000}"
delay="${DELAY:-25}"
connections="${CONNECTIONS:-8}"
driver="$build/bin/bench_element_sizes"
[ -x "$driver" ] || { echo "build $driver first" >&2; exit 1; }

source "$here/support/test_servers.sh"
source "$here/support/size_check_elements.sh"

serve_size_check_elements "$count" --delay "$delay"

# run CONNECTIONS: prints "seconds peak-KiB label"
run() {
  local out
  out="$( { KELVANE_BENCH_ADDRESSES="$work/addresses.txt" KELVANE_BENCH_CONNECTIONS="$1" \
    /usr/bin/time -f 'TIME %e %M' "$driver" --benchmark_filter=BM_SizeCheck; } 2>&1)"
  echo "$(awk '/^TIME/ {print $2, $3}' <<<"$out") $(grep -o '[^ ]*; [0-9.]*k total' <<<"$out")"
}

rounds="${ROUNDS:-3}"
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
one_s=""; many_s=""; one_kib=0; many_kib=0
for _ in $(seq "$rounds"); do
  read -r s kib one_label < <(run 1)
  one_s="$(best "$s" "$one_s")"; one_kib=$((kib > one_kib ? kib : one_kib))
  read -r s kib many_label < <(run "$connections")
  many_s="$(best "$s" "$many_s")"; many_kib=$((kib > many_kib ? kib : many_kib))
done

awk -v n="$count" -v d="$delay" -v c="$connections" -v r="$rounds" -v o="$one_s" -v m="$many_s" \
    -v ok="$one_kib" -v mk="$many_kib" 'BEGIN {
  printf "%d elements, every answer %d ms late, best of %d rounds each\n", n, d, r
  printf "one request at a time: %7.2f s  (peak %d MiB)\n", o, ok / 1024
  printf "%2d at once:            %7.2f s  (peak %d MiB)\n", c, m, mk / 1024
  printf "ratio (%d at once / one at a time): %.2f   (target <= 0.2)\n", c, m / o
}'
echo "last row and total, one at a time: $one_label"
echo "last row and total, $connections at once: $many_label"
