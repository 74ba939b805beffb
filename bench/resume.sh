#!/usr/bin/env bash
# A retrieval killed (kill -9) at about half of a large file, then run again,
# for kelvane-cli beside `wget -c` and `curl -C -` in the same run, from the
# test HTTP server on loopback. For each tool: the time of a whole run, the
# bytes on disk at the kill, the range the second run asked for (from the
# server's log), the second run's time beside the whole run's, and a
# byte-for-byte check of the result against a whole download.
#
#   bench/resume.sh [build-dir] [bytes]   (defaults: build, 512 MiB)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bytes="${2:-536870912}"
cli="$build/bin/kelvane-cli"
[ -x "$cli" ] || { echo "build $cli first" >&2; exit 1; }
command -v wget >/dev/null || { echo "wget is missing (apt-get install wget)" >&2; exit 1; }
command -v curl >/dev/null || { echo "curl is missing (apt-get install curl)" >&2; exit 1; }

source "$here/support/test_servers.sh"

start_test_server http_server.py --root "$work"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

# The whole file once, to compare every result with.
curl -sS --fail -o "$work/reference.bin" "http://127.0.0.1:$port/ranged/fast/$bytes"

last_range() { curl -sS "http://127.0.0.1:$port/ranges" | tail -n 1; }

# run_tool NAME STAGED-FILE FINAL-FILE COMMAND...: runs the command once whole,
# then starts it again, kills it
# with SIGKILL once STAGED-FILE holds half the bytes, then runs it again.
run_tool() {
  local name="$1" staged="$2" final="$3"
  shift 3
  local whole_start whole_end
  # Each timed run starts with nothing left to write back from the one before.
  sync
  whole_start="$(date +%s.%N)"
  "$@" >/dev/null 2>"$work/$name.err" || { cat "$work/$name.err" >&2; exit 1; }
  whole_end="$(date +%s.%N)"
  rm -f "$final" "$staged" "$staged.meta"
  "$@" >/dev/null 2>&1 &
  local pid=$!
  local size=0
  while kill -0 "$pid" 2>/dev/null; do
    size="$(stat -c %s "$staged" 2>/dev/null || echo 0)"
    [ "$size" -ge $((bytes / 2)) ] && break
    sleep 0.005
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local at_kill
  at_kill="$(stat -c %s "$staged" 2>/dev/null || echo 0)"
  local start end
  sync
  start="$(date +%s.%N)"
  "$@" >/dev/null 2>"$work/$name.err" || { cat "$work/$name.err" >&2; exit 1; }
  end="$(date +%s.%N)"
  local same="differs"
  cmp -s "$final" "$work/reference.bin" && same="identical"
  awk -v n="$name" -v k="$at_kill" -v r="$(last_range)" -v s="$start" -v e="$end" \
    -v ws="$whole_start" -v we="$whole_end" -v b="$bytes" -v c="$same" 'BEGIN {
      w = we - ws
      printf "%-12s whole %6.2f s  killed at %6.1f MiB  second run asked %-22s %6.2f s (%.2f of whole)  %s\n",
        n, w, k / 1048576, r, e - s, (e - s) / w, c }'
  rm -f "$final" "$staged" "$staged.meta"
}

url="http://127.0.0.1:$port/ranged/fast/$bytes"
echo "file: $bytes bytes on loopback, killed at about half, then run again"
mkdir -p "$work/ours" "$work/wget" "$work/curl"
run_tool kelvane-cli "$work/ours/$bytes.part" "$work/ours/$bytes" \
  "$cli" get "$url" --dest "$work/ours" -q
run_tool "wget -c" "$work/wget/$bytes" "$work/wget/$bytes" \
  wget -q -c -O "$work/wget/$bytes" "$url"
run_tool "curl -C -" "$work/curl/$bytes" "$work/curl/$bytes" \
  curl -sS --fail -C - -o "$work/curl/$bytes" "$url"
