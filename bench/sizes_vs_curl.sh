#!/usr/bin/env bash
# The size check of COUNT elements on the loopback server against a loop of
# `curl -sI` over the same addresses, side by side in one run. Prints both
# times and their ratio (target: the size check takes at most 1.5 times curl's).
#
#   [ROUNDS=3] bench/sizes_vs_curl.sh [build-dir] [count]   (defaults: build, 1000)
#
# The size is taken from the response headers, so the check does not wait
# for the first body bytes (which a server may send only after the client's
# delayed acknowledgement, ~44 ms later: 1.31 times curl before, 0.05 after).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
count="${2:-1000}"
driver="$build/bin/bench_element_sizes"
[ -x "$driver" ] || { echo "build $driver first" >&2; exit 1; }

source "$here/support/test_servers.sh"
source "$here/support/size_check_elements.sh"

serve_size_check_elements "$count"

now() { date +%s.%N; }
curl_loop() {
  while read -r address; do curl -sI "$address" >/dev/null; done <"$work/addresses.txt"
}

# The machine is shared, so the two take turns and each keeps its best round.
rounds="${ROUNDS:-3}"
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
curl_s=""; ours_s=""; label=""
for _ in $(seq "$rounds"); do
  start="$(now)"; curl_loop; end="$(now)"
  curl_s="$(best "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$curl_s")"
  start="$(now)"
  out="$(KELVANE_BENCH_ADDRESSES="$work/addresses.txt" "$driver" \
    --benchmark_filter=BM_SizeCheck 2>/dev/null | grep BM_SizeCheck)"
  end="$(now)"
  label="$out"
  ours_s="$(best "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$ours_s")"
done

awk -v n="$count" -v r="$rounds" -v cs="$curl_s" -v os="$ours_s" 'BEGIN {
  printf "%d elements on loopback, best of %d rounds each (whole process, start-up included)\n", n, r
  printf "curl -sI loop: %7.2f s\n", cs
  printf "size check:    %7.2f s\n", os
  printf "ratio (size check / curl): %.2f   (target <= 1.5)\n", os / cs
}'
echo "driver (its label: the last row and the total): $label"
