#!/usr/bin/env bash
# The memory a crawled row costs: kelvane-cli lists one directory of ROWS
# files (1,000,000 by default) from the scripted server, which streams the
# listing, and once a directory of one file; the peak resident sizes
# (/usr/bin/time -f %M) are compared, and their difference per row printed.
# Usage: bench/crawl_row_memory.sh [build-dir] [rows]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
rows="${2:-1000000}"
cli="$build/bin/kelvane-cli"
[ -x "$cli" ] || { echo "build $cli first" >&2; exit 1; }
source "$here/support/test_servers.sh"

# peak_kib COUNT: the peak resident KiB of a crawl of COUNT files, checked for its row count.
peak_kib() {
  local count="$1"
  cat >"$work/script.json" <<JSON
{"replies": {"USER": "331 Password please.", "PASS": "230 Logged in.", "CDUP": "250 Okay.",
             "PWD": "257 \"/\" is the current directory.", "CWD": "250 Okay."},
 "numbered_lines": {"LIST": ["-rw-r--r-- 1 ftp ftp 1048576 Dec 16 18:09 file-%07d.bin\r\n", $count]}}
JSON
  start_test_server ftp_script_server.py --script "$work/script.json" --log "$work/commands.log"
  mkdir -p "$work/home" "$work/config"
  KELVANE_HOME="$work/home" KELVANE_CONFIG_DIR="$work/config" /usr/bin/time -f %M -o "$work/peak" \
    "$cli" list "ftp://127.0.0.1:$port/" --types bin --connections 1 -q >"$work/rows"
  local listed
  listed="$(wc -l <"$work/rows")"
  [ "$listed" -eq "$count" ] || { echo "listed $listed rows of $count" >&2; exit 1; }
  cat "$work/peak"
}

one="$(peak_kib 1)"
many="$(peak_kib "$rows")"
echo "peak resident: 1 row $one KiB, $rows rows $many KiB"
echo "per row: $(( (many - one) * 1024 / rows )) bytes"
