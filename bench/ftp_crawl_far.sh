#!/usr/bin/env bash
# The crawl of a far FTP site (every reply and every data connection DELAY ms
# late, threaded so connections wait side by side), side by side in one run:
# `kelvane-cli list` with one connection and with CONNECTIONS, and lftp's
# mirror with as many connections listing without downloading. The site: a
# top with 20 directories of 15 subdirectories each, 3 small files in every
# directory (321 directories). Prints the best time of each, the peak memory
# of ours and the ratios (targets: many/one <= 0.2, many/lftp <= 0.8,
# < 100 MiB).
#
#   [ROUNDS=3] [DELAY=25] [CONNECTIONS=8] bench/ftp_crawl_far.sh [build-dir]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support/yardsticks.sh"
need_tool lftp
build="${1:-$here/../build}"
cli="$build/bin/kelvane-cli"
[ -x "$cli" ] || { echo "build $cli first" >&2; exit 1; }
delay="${DELAY:-25}"
connections="${CONNECTIONS:-8}"
rounds="${ROUNDS:-3}"

source "$here/support/test_servers.sh"

tree="$work/tree"
/usr/bin/python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
def files(path):
    os.makedirs(path, exist_ok=True)
    for k in range(3):
        with open(os.path.join(path, "file-%d.zip" % k), "w") as f:
            f.write("x" * 100)
files(root)
for i in range(20):
    files(os.path.join(root, "d%02d" % i))
    for j in range(15):
        files(os.path.join(root, "d%02d" % i, "s%02d" % j))
PY
start_test_server ftp_pyftpd_server.py --root "$tree" --delay "$delay"

# Settings and the catalogue of a scratch user, so no real setting counts.
export KELVANE_CONFIG_DIR="$work/config"

# ours N: prints "seconds peak-KiB rows"
ours() {
  /usr/bin/time -f 'TIME %e %M' -o "$work/time" \
    "$cli" list --quiet --types zip --connections "$1" "ftp://127.0.0.1:$port/" >"$work/rows.$1"
  echo "$(awk '/^TIME/ {print $2, $3}' "$work/time") $(wc -l <"$work/rows.$1")"
}

# lftp: prints "seconds lines"; mirror --dry-run lists every directory and
# prints what it would fetch, one line per file.
lftp_mirror() {
  /usr/bin/time -f 'TIME %e %M' -o "$work/time" \
    lftp -c "set cmd:parallel $connections; set cache:enable no; set net:max-retries 1;
             open ftp://127.0.0.1:$port; mirror --parallel=$connections --dry-run / $work/mirror" \
    >"$work/lftp.out" 2>&1
  echo "$(awk '/^TIME/ {print $2}' "$work/time") $(wc -l <"$work/lftp.out")"
}

best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
one_s=""; many_s=""; lftp_s=""; one_kib=0; many_kib=0
for round in $(seq "$rounds"); do
  # Each round in another order, so load on the machine spoils no comparison.
  if [ $((round % 2)) = 1 ]; then order="one many lftp"; else order="lftp many one"; fi
  for what in $order; do
    case "$what" in
      one) read -r s kib one_rows < <(ours 1)
           one_s="$(best "$s" "$one_s")"; one_kib=$((kib > one_kib ? kib : one_kib)) ;;
      many) read -r s kib many_rows < <(ours "$connections")
            many_s="$(best "$s" "$many_s")"; many_kib=$((kib > many_kib ? kib : many_kib)) ;;
      lftp) read -r s lftp_lines < <(lftp_mirror)
            lftp_s="$(best "$s" "$lftp_s")" ;;
    esac
  done
done

same="same rows"
cmp -s "$work/rows.1" "$work/rows.$connections" || same="ROWS DIFFER"
awk -v d="$delay" -v c="$connections" -v r="$rounds" -v o="$one_s" -v m="$many_s" -v l="$lftp_s" \
    -v ok="$one_kib" -v mk="$many_kib" -v or="$one_rows" -v mr="$many_rows" -v ll="$lftp_lines" \
    -v same="$same" 'BEGIN {
  printf "321 directories, 963 files, every reply %d ms late, best of %d rounds each\n", d, r
  printf "ours, one connection:  %7.2f s  (peak %d MiB, %d rows)\n", o, ok / 1024, or
  printf "ours, %2d connections:  %7.2f s  (peak %d MiB, %d rows, %s)\n", c, m, mk / 1024, mr, same
  printf "lftp mirror --parallel=%d --dry-run: %7.2f s  (%d lines)\n", c, l, ll
  printf "ratio ours %d / ours one: %.2f   (target <= 0.2)\n", c, m / o
  printf "ratio ours %d / lftp %d:  %.2f   (target <= 0.8)\n", c, c, m / l
}'
