#!/usr/bin/env bash
# kelvane-cli beside the tools people script, in one run on loopback; whole
# processes timed, start-up included for both sides:
#   list of the 20 MiB page (bench_page_scan's)  against lxml: document_fromstring + iterlinks
#   list of the 10,000-directory FTP tree        against lftp 'find /'
#   get of a 1 GiB file over HTTP                against curl
# lxml is the fair partner for the page: it extracts the links from the same
# file as ours does. wget --spider --force-html would fetch every link over the
# network, which measures requests, not extraction.
# Each pair runs in turn ROUNDS times; the best time of each side counts.
#
#   [ROUNDS=3] bench/cli_vs_tools.sh [build-dir] [bytes]   (defaults: build, 1 GiB)
#   As root vsftpd serves the FTP tree; otherwise pyftpdlib does.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bytes="${2:-1073741824}"
rounds="${ROUNDS:-3}"
cli="$build/bin/kelvane-cli"
cmake --build "$build" -j2 --target kelvane-cli bench_page_scan >/dev/null

/usr/bin/python3 -c 'import lxml.html' 2>/dev/null || apt-get install -y python3-lxml >/dev/null
command -v lftp >/dev/null || apt-get install -y lftp >/dev/null
command -v curl >/dev/null || apt-get install -y curl >/dev/null

work="$(mktemp -d /tmp/kelvane-cli-bench.XXXXXX)"
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Settings and program folder of the benchmark's own, never the user's.
export KELVANE_HOME="$work/home" KELVANE_CONFIG_DIR="$work/config"
mkdir -p "$KELVANE_HOME" "$KELVANE_CONFIG_DIR" "$work/out" "$work/tree"

start_server() {  # variable, script, ready file, arguments...: sets the variable to the port
  local variable="$1" script="$2" ready="$3"
  shift 3
  /usr/bin/python3 "$here/../tests/servers/$script" "$@" >"$ready" 2>&1 &
  pids="$pids $!"
  for _ in $(seq 100); do grep -q READY "$ready" 2>/dev/null && break; sleep 0.1; done
  printf -v "$variable" '%s' "$(awk '/READY/ {print $2}' "$ready")"
}

# Runs an exported function with its output in $work/stdout; writes
# "<seconds> <peak KiB>" to $work/result.
measure() {
  local start end
  start="$(date +%s%N)"
  /usr/bin/time -f "%M" -o "$work/peak" bash -c "$1" >"$work/stdout" 2>"$work/stderr" ||
    { echo "failed: $1" >&2; cat "$work/stderr" >&2; exit 1; }
  end="$(date +%s%N)"
  awk -v ns="$((end - start))" -v kib="$(cat "$work/peak")" \
    'BEGIN { printf "%.3f %d\n", ns / 1e9, kib }' >"$work/result"
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
larger() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b) ? a : b }'; }

# Runs `ours` and `theirs` (names of functions) in turn; sets best_*, peak_*, rows_*.
compare() {
  local ours="$1" theirs="$2" s kib
  best_ours=""; best_theirs=""; peak_ours=0; peak_theirs=0
  for _ in $(seq "$rounds"); do
    measure "$theirs"
    read -r s kib <"$work/result"
    best_theirs="$(smaller "$s" "$best_theirs")"; peak_theirs="$(larger "$kib" "$peak_theirs")"
    rows_theirs="$(wc -l <"$work/stdout")"
    measure "$ours"
    read -r s kib <"$work/result"
    best_ours="$(smaller "$s" "$best_ours")"; peak_ours="$(larger "$kib" "$peak_ours")"
    rows_ours="$(wc -l <"$work/stdout")"
  done
}
report() {  # title, our label, their label, "time" or "rate" (bytes for rate)
  awk -v t="$1" -v on="$2" -v tn="$3" -v os="$best_ours" -v ts="$best_theirs" \
      -v ok="$peak_ours" -v tk="$peak_theirs" -v orow="$rows_ours" -v trow="$rows_theirs" \
      -v kind="$4" -v b="${5:-0}" -v r="$rounds" 'BEGIN {
    printf "%s (best of %d):\n", t, r
    if (kind == "rate") {
      printf "  %-12s %8.1f MiB/s  %7.2f s  peak %6.1f MiB\n", on, b / os / 1048576, os, ok / 1024
      printf "  %-12s %8.1f MiB/s  %7.2f s  peak %6.1f MiB\n", tn, b / ts / 1048576, ts, tk / 1024
      printf "  throughput ratio ours/%s: %.2f\n", tn, ts / os
    } else {
      printf "  %-12s %7.2f s  %8d lines  peak %6.1f MiB\n", on, os, orow, ok / 1024
      printf "  %-12s %7.2f s  %8d lines  peak %6.1f MiB\n", tn, ts, trow, tk / 1024
      printf "  time ratio ours/%s: %.2f\n", tn, os / ts
    }
  }'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- the page ----------------------------------------------------------------
page="$work/page.html"
"$build/bin/bench_page_scan" --write-page="$page"
page_mib="$(awk -v b="$(stat -c %s "$page")" 'BEGIN { printf "%.1f", b / 1048576 }')"
list_page() {
  "$cli" list "file://$page" --types gif,jpg,png,zip,htm,html,pdf,mail -q
}
lxml_page() {
  /usr/bin/python3 - "$page" <<'PY'
import sys
import lxml.html
out = sys.stdout
for _element, _attribute, link, _pos in lxml.html.document_fromstring(open(sys.argv[1], "rb").read()).iterlinks():
    out.write(link + "\n")
PY
}
export cli page
export -f list_page lxml_page
compare list_page lxml_page
report "list of a $page_mib MiB page" kelvane-cli lxml time

# --- the FTP tree --------------------------------------------------------------
/usr/bin/python3 "$here/ftp_tree.py" "$work/tree/site"
chmod -R a+rX,go-w "$work/tree"
if [ "$(id -u)" = 0 ]; then
  ftp_server=vsftpd
  start_server ftp_port ftp_vsftpd_server.py "$work/ftp.ready" --root "$work/tree/site"
else
  ftp_server=pyftpdlib
  start_server ftp_port ftp_pyftpd_server.py "$work/ftp.ready" --root "$work/tree/site"
fi
[ -n "$ftp_port" ] || { echo "the FTP server did not start" >&2; exit 1; }
list_tree() {
  "$cli" list "ftp://127.0.0.1:$ftp_port/" --types txt --email bench@example.org -q
}
# lftp's listing cache makes a find of many directories slower and slower as
# it fills: it is turned off, which only helps lftp here.
lftp_tree() {
  lftp -c "set ftp:ssl-allow no; set cache:enable no; set net:max-retries 1;
           open -p $ftp_port 127.0.0.1; find /"
}
export ftp_port
export -f list_tree lftp_tree
compare list_tree lftp_tree
report "list of 10,000 directories, 100,000 files ($ftp_server)" kelvane-cli lftp time

# --- 1 GiB over HTTP ------------------------------------------------------------
head -c "$bytes" /dev/urandom >"$work/tree/big.bin"
start_server http_port http_server.py "$work/http.ready" --root "$work/tree"
[ -n "$http_port" ] || { echo "the HTTP server did not start" >&2; exit 1; }
url="http://127.0.0.1:$http_port/big.bin"
check_and_remove() {
  local size
  size="$(stat -c %s "$1")"
  [ "$size" = "$bytes" ] || { echo "$1: $size bytes, expected $bytes" >&2; exit 1; }
  rm -f "$1"
}
get_big() { "$cli" get "$url" --dest "$work/out" -q && check_and_remove "$work/out/big.bin"; }
curl_big() { curl -sS --fail -o "$work/out/curl.bin" "$url" && check_and_remove "$work/out/curl.bin"; }
export work url bytes
export -f check_and_remove get_big curl_big
compare get_big curl_big
report "get of $bytes bytes over HTTP" kelvane-cli curl rate "$bytes"

echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
