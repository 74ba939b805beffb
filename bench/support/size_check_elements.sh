# Sourced by the size-check benchmarks after test_servers.sh: serves COUNT
# files of growing size from a test HTTP server started with the extra
# ARGUMENTS, and lists their addresses one a line in $work/addresses.txt.
#   serve_size_check_elements COUNT [ARGUMENTS...]
serve_size_check_elements() {
  local count="$1"
  shift
  mkdir "$work/www"
  /usr/bin/python3 - "$work/www" "$count" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    with open(os.path.join(root, "e%05d.gif" % i), "wb") as f:
        f.write(b"x" * (100 + i * 37))
PY
  start_test_server http_server.py --root "$work/www" "$@"
  for i in $(seq 0 $((count - 1))); do
    printf 'http://127.0.0.1:%s/e%05d.gif\n' "$port" "$i"
  done >"$work/addresses.txt"
}
