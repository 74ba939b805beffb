#!/bin/sh
# The page scan against lxml's link iteration on the same generated page, in
# one run (Debian's python3-lxml, hence /usr/bin/python3): 20 MiB of source with 250,000 references. Prints both throughputs
# (the best of a few alternating rounds each) and their ratio.
#   [ROUNDS=3] bench/page_scan_vs_lxml.sh [build-dir]
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

if ! /usr/bin/python3 -c 'import lxml.html' 2>/dev/null; then
  apt-get install -y python3-lxml >/dev/null
fi
cmake --build "$build" -j2 --target bench_page_scan >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page="$work/page.html"
"$build/bin/bench_page_scan" --write-page="$page"

# The machine is shared: the two take turns, and each keeps its best round
# (lxml's round is the best of three parses, the scan's the mean of three scans).
rounds=${ROUNDS:-3}
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a > b) ? a : b }'; }
lxml_mib=""
scan_mib=""
for _ in $(seq "$rounds"); do
  mib=$(/usr/bin/python3 - "$page" <<'PY'
import sys, time
import lxml.html
data = open(sys.argv[1], "rb").read()
best = None
for _ in range(3):
    start = time.perf_counter()
    links = sum(1 for _ in lxml.html.document_fromstring(data).iterlinks())
    took = time.perf_counter() - start
    best = took if best is None or took < best else best
print("%.2f" % (len(data) / (1024 * 1024) / best))
PY
  )
  lxml_mib=$(best "$mib" "$lxml_mib")
  mib=$("$build/bin/bench_page_scan" --page="$page" --benchmark_filter='ScanPage/1' \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '/ScanPage/ { printf "%.2f", $6 / (1024 * 1024) }')
  scan_mib=$(best "$mib" "$scan_mib")
done

echo "lxml iterlinks: $lxml_mib MiB/s"
echo "page scan:      $scan_mib MiB/s (event loop at most once a millisecond)"
awk -v a="$scan_mib" -v b="$lxml_mib" 'BEGIN { printf "ratio:          %.2f\n", a / b }'
