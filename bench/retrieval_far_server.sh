#!/usr/bin/env bash
# Retrieval of COUNT files of 10 KiB from far servers (every reply DELAY ms
# late), side by side in one run: `kelvane-cli get --from` with one connection
# and with CONNECTIONS, beside `aria2c -j CONNECTIONS` over HTTP and
# `lftp mirror --parallel=CONNECTIONS` over FTP. With BEFORE=path/to/kelvane-cli
# (an older build) its one-connection FTP and HTTP times are measured too (one
# connection asked for: the setting's default may be several). Prints the
# times, the ratios and each peak memory.
#
#   [DELAY=25] [CONNECTIONS=8] [BEFORE=...] bench/retrieval_far_server.sh [build-dir] [count]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
count="${2:-200}"
delay="${DELAY:-25}"
connections="${CONNECTIONS:-8}"
cli="$build/bin/kelvane-cli"
[ -x "$cli" ] || { echo "build $cli first" >&2; exit 1; }
source "$here/support/yardsticks.sh"
need_tool aria2c aria2
need_tool lftp

source "$here/support/test_servers.sh"

mkdir -p "$work/tree/files"
/usr/bin/python3 - "$work/tree/files" "$count" <<'PY'
import os, sys
for i in range(int(sys.argv[2])):
    with open(os.path.join(sys.argv[1], "file-%04d.bin" % i), "wb") as f:
        f.write(os.urandom(10240))
PY

start_test_server ftp_pyftpd_server.py --root "$work/tree" --delay "$delay"
ftp_port="$port"
start_test_server http_server.py --root "$work/tree" --delay "$delay"
http_port="$port"

for i in $(seq 0 $((count - 1))); do
  printf 'ftp://127.0.0.1:%s/files/file-%04d.bin\n' "$ftp_port" "$i"
done >"$work/ftp.txt"
for i in $(seq 0 $((count - 1))); do
  printf 'http://127.0.0.1:%s/files/file-%04d.bin\n' "$http_port" "$i"
done >"$work/http.txt"

export KELVANE_CONFIG_DIR="$work/config"

# timed LABEL COMMAND...: prints "label seconds peak-KiB files-stored", each
# run into a fresh folder that is checked against the served files.
timed() {
  local label="$1" out="$work/out"
  shift
  rm -rf "$out"; mkdir -p "$out"
  (cd "$out" && /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err") ||
    { echo "$label failed:" >&2; tail -3 "$work/err" >&2; }
  local same
  same="$(cd "$work/tree/files" && find "$out" -type f -name 'file-*' | while read -r f; do
    cmp -s "$f" "$(basename "$f")" && echo ok; done | wc -l)"
  read -r secs kib <"$work/time"
  echo "$label $secs $kib $same"
}

{
  timed ours-ftp-1 "$cli" get --dest "$work/out" --connections 1 --from "$work/ftp.txt" --quiet
  timed ours-ftp-n "$cli" get --dest "$work/out" --connections "$connections" --from "$work/ftp.txt" --quiet
  timed lftp-ftp lftp -c "set cmd:interactive no; open ftp://127.0.0.1:$ftp_port; mirror --parallel=$connections /files $work/out/files"
  timed lftp-ftp-1 lftp -c "set cmd:interactive no; open ftp://127.0.0.1:$ftp_port; mirror --parallel=1 /files $work/out/files"
  timed ours-http-1 "$cli" get --dest "$work/out" --connections 1 --from "$work/http.txt" --quiet
  timed ours-http-n "$cli" get --dest "$work/out" --connections "$connections" --from "$work/http.txt" --quiet
  timed aria2c-http aria2c -q -j "$connections" -x 1 -d "$work/out" -i "$work/http.txt"
  if [ -n "${BEFORE:-}" ]; then
    timed before-ftp-1 "$BEFORE" get --dest "$work/out" --connections 1 --from "$work/ftp.txt" --quiet
    timed before-http-1 "$BEFORE" get --dest "$work/out" --connections 1 --from "$work/http.txt" --quiet
  fi
} >"$work/figures"

awk -v n="$count" -v d="$delay" -v c="$connections" '
  { s[$1] = $2; kib[$1] = $3; ok[$1] = $4; order[++k] = $1 }
  END {
    printf "%d files of 10 KiB, every reply %d ms late\n", n, d
    for (i = 1; i <= k; ++i)
      printf "%-14s %7.2f s  peak %3d MiB  %d of %d files byte for byte\n", order[i], s[order[i]], kib[order[i]] / 1024, ok[order[i]], n
    printf "FTP:  %d at once / one at a time %.2f (target <= 0.2); / lftp mirror %.2f (target <= 1)\n", c, s["ours-ftp-n"] / s["ours-ftp-1"], s["ours-ftp-n"] / s["lftp-ftp"]
    printf "FTP, one connection: ours / lftp mirror --parallel=1 %.2f (target <= 1)\n", s["ours-ftp-1"] / s["lftp-ftp-1"]
    printf "HTTP: %d at once / one at a time %.2f (target <= 0.2); / aria2c %.2f (target <= 1)\n", c, s["ours-http-n"] / s["ours-http-1"], s["ours-http-n"] / s["aria2c-http"]
    if ("before-ftp-1" in s)
      printf "FTP, one connection: now / before %.2f (target <= 0.4)\n", s["ours-ftp-1"] / s["before-ftp-1"]
    if ("before-http-1" in s)
      printf "HTTP, one connection: now / before %.2f\n", s["ours-http-1"] / s["before-http-1"]
  }' "$work/figures"
