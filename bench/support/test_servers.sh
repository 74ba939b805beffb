# Sourced by the bench scripts: sets `work`, a folder removed at exit, and
# start_test_server, which starts a server of tests/servers on loopback, sets
# `port`, and has it stopped at exit.
bench_servers_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tests/servers" && pwd)"
bench_server_pids=""
work="$(mktemp -d /tmp/kelvane-bench.XXXXXX)"

bench_cleanup() {
  local pid
  for pid in $bench_server_pids; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap bench_cleanup EXIT

# start_test_server SCRIPT ARGUMENTS...
start_test_server() {
  local script="$1" out
  shift
  out="$(mktemp "$work/server.XXXXXX")"
  /usr/bin/python3 "$bench_servers_dir/$script" "$@" >"$out" 2>&1 &
  bench_server_pids="$bench_server_pids $!"
  for _ in $(seq 100); do grep -q READY "$out" 2>/dev/null && break; sleep 0.1; done
  port="$(awk '/READY/ {print $2}' "$out")"
  [ -n "$port" ] || { echo "$script did not start" >&2; cat "$out" >&2; exit 1; }
}
