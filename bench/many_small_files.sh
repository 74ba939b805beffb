#!/usr/bin/env bash
# COUNT files of 20 KiB from nginx on loopback with CONNECTIONS at once, side by
# side in one run: `kelvane-cli get --from` beside `curl -Z --parallel-max N`
# and a sequential `wget -i`. Each run is repeated ROUNDS times and its best
# time kept; every stored file is compared with the served one. Prints the
# wall and processor times and our wall time as a ratio of curl's.
#
# EARLIER=path/to/kelvane-cli adds an earlier build to the same run.
#
#   [CONNECTIONS=8] [ROUNDS=5] [EARLIER=cli] bench/many_small_files.sh [build-dir] [count]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
count="${2:-300}"
connections="${CONNECTIONS:-8}"
rounds="${ROUNDS:-5}"
cli="$build/bin/kelvane-cli"
[ -x "$cli" ] || { echo "build $cli first" >&2; exit 1; }
source "$here/support/yardsticks.sh"
need_tool nginx nginx-light
need_tool wget
need_tool curl

work="$(mktemp -d /tmp/kelvane-bench.XXXXXX)"
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/root/files" "$work/nginx"
chmod 755 "$work"  # nginx's workers read the files as another user
/usr/bin/python3 - "$work/root/files" "$count" <<'PY'
import os, sys
for i in range(int(sys.argv[2])):
    with open(os.path.join(sys.argv[1], "file-%04d.bin" % i), "wb") as f:
        f.write(os.urandom(20480))
PY
chmod -R a+rX "$work/root"

port="$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server { listen 127.0.0.1:$port; root $work/root; }
}
CONF
nginx -c "$work/nginx/nginx.conf" &
nginx_pid=$!
for _ in $(seq 50); do curl -fsI "http://127.0.0.1:$port/files/file-0000.bin" >/dev/null 2>&1 && break; sleep 0.1; done

for i in $(seq 0 $((count - 1))); do
  printf 'http://127.0.0.1:%s/files/file-%04d.bin\n' "$port" "$i"
done >"$work/list.txt"
curl_args=()
for i in $(seq 0 $((count - 1))); do curl_args+=(-O "http://127.0.0.1:$port/files/file-$(printf %04d "$i").bin"); done
export KELVANE_CONFIG_DIR="$work/config"

# best LABEL COMMAND...: the best wall time and the best processor time (user
# and system) of ROUNDS runs, to the millisecond, each into a fresh folder
# checked file by file against the served ones.
best() {
  local label="$1" out="$work/out" best_wall="" best_cpu="" wall user sys cpu same
  shift
  for _ in $(seq "$rounds"); do
    rm -rf "$out"; mkdir -p "$out"
    { TIMEFORMAT='%3R %3U %3S'; time (cd "$out" && "$@" >/dev/null 2>"$work/err"); } 2>"$work/time" ||
      { echo "$label failed:" >&2; tail -3 "$work/err" >&2; exit 1; }
    read -r wall user sys <"$work/time"
    cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')"
    same="$(cd "$work/root/files" && for f in file-*; do cmp -s "$f" "$out/$f" && echo ok; done | wc -l)"
    [ "$same" -eq "$count" ] || { echo "$label stored $same of $count files right" >&2; exit 1; }
    if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
      best_wall="$wall"
    fi
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then
      best_cpu="$cpu"
    fi
  done
  echo "$label $best_wall $best_cpu"
}

{
  best ours "$cli" get --dest "$work/out" --connections "$connections" --from "$work/list.txt" --quiet
  if [ -n "${EARLIER:-}" ]; then
    best earlier "$EARLIER" get --dest "$work/out" --connections "$connections" \
      --from "$work/list.txt" --quiet
  fi
  best curl curl -sS -Z --parallel-max "$connections" "${curl_args[@]}"
  best wget wget -q -i "$work/list.txt"
} >"$work/figures"

awk -v n="$count" -v c="$connections" '
  { wall[$1] = $2; cpu[$1] = $3; order[++k] = $1 }
  END {
    printf "%d files of 20 KiB from nginx on loopback, %d at once, best of the rounds\n", n, c
    printf "%-8s %8s %10s\n", "", "wall", "processor"
    for (i = 1; i <= k; ++i) printf "%-8s %6.3f s %8.3f s\n", order[i], wall[order[i]], cpu[order[i]]
    printf "ours / curl -Z %.2f (target <= 1); ours / wget -i %.2f\n", wall["ours"] / wall["curl"], wall["ours"] / wall["wget"]
  }' "$work/figures"
