#!/usr/bin/env bash
# 1 GiB over explicit FTPS (AUTH TLS, PROT P, data sessions resumed) on loopback:
# kelvane-cli get beside curl --ssl-reqd in one run, against vsftpd with a
# certificate from an authority made here. Prints throughputs, their ratio and
# peak memory. Must run as root (vsftpd).
#
#   [ROUNDS=3] bench/ftps_1gib.sh [build-dir] [bytes]   (defaults: build, 1 GiB)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bytes="${2:-1073741824}"
cli="$build/bin/kelvane-cli"
[ -x "$cli" ] || { echo "build $cli first" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "run as root: vsftpd serves the file" >&2; exit 1; }

work="$(mktemp -d /tmp/kelvane-ftps-bench.XXXXXX)"
pids=""
cleanup() {
  for pid in $pids; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# The authority and the server's certificate, made for this run only.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=bench authority" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=bench server" \
  -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n' \
  >"$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -CAcreateserial -days 1 -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null

mkdir -p "$work/tree" "$work/out" "$work/config" "$work/home"
head -c "$bytes" /dev/urandom >"$work/tree/big.bin"
chmod -R a+rX,go-w "$work/tree"
/usr/bin/python3 "$here/../tests/servers/ftp_vsftpd_server.py" --root "$work/tree" \
  --tls "$work/server.pem" "$work/server.key" >"$work/ftp.ready" 2>&1 &
pids="$pids $!"
for _ in $(seq 150); do grep -q READY "$work/ftp.ready" 2>/dev/null && break; sleep 0.1; done
port="$(awk '/READY/ {print $2}' "$work/ftp.ready")"
[ -n "$port" ] || { cat "$work/ftp.ready" >&2; echo "vsftpd did not start" >&2; exit 1; }
url="ftp://127.0.0.1:$port/big.bin"

measure() {  # "<seconds> <peak KiB>" of a command
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/stdout" 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; exit 1; }
  cat "$work/time"
}
check_and_remove() {
  cmp -s "$1" "$work/tree/big.bin" || { echo "$1 differs from the served file" >&2; exit 1; }
  rm -f "$1"
}
run_curl() {
  read -r s kib < <(measure curl -sS --fail --ssl-reqd --cacert "$work/ca.pem" \
    -o "$work/out/curl.bin" "$url")
  check_and_remove "$work/out/curl.bin"
}
run_ours() {
  read -r s kib < <(KELVANE_CONFIG_DIR="$work/config" KELVANE_HOME="$work/home" measure "$cli" get -q --ftp-tls require --ca-file "$work/ca.pem" \
    --dest "$work/out" "$url")
  check_and_remove "$work/out/big.bin"
}
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

rounds="${ROUNDS:-3}"
curl_s=""; curl_kib=0; ours_s=""; ours_kib=0
for round in $(seq "$rounds"); do
  # Who goes first alternates: the machine is shared.
  if [ $((round % 2)) = 1 ]; then
    run_curl; c=$s; ck=$kib; run_ours; o=$s; ok=$kib
  else
    run_ours; o=$s; ok=$kib; run_curl; c=$s; ck=$kib
  fi
  curl_s="$(best "$c" "$curl_s")"; ours_s="$(best "$o" "$ours_s")"
  [ "$ck" -gt "$curl_kib" ] && curl_kib=$ck
  [ "$ok" -gt "$ours_kib" ] && ours_kib=$ok
done
awk -v b="$bytes" -v cs="$curl_s" -v ck="$curl_kib" -v os="$ours_s" -v ok="$ours_kib" \
    -v r="$rounds" 'BEGIN {
  cm = b / cs / 1048576; om = b / os / 1048576
  printf "FTPS (AUTH TLS, PROT P), %d bytes, best of %d rounds, whole processes:\n", b, r
  printf "  curl --ssl-reqd:  %8.1f MiB/s  %6.2f s  peak %6.1f MiB\n", cm, cs, ck / 1024
  printf "  kelvane-cli get:  %8.1f MiB/s  %6.2f s  peak %6.1f MiB\n", om, os, ok / 1024
  printf "  throughput ratio (kelvane / curl): %.2f   (target >= 0.8)\n", om / cm
}'
