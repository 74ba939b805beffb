#!/usr/bin/env bash
# Unpacks proftpd (with its TLS module) and pure-ftpd for the tests into DIR
# (default build/ftp-servers).
# Debian's FTP server packages conflict with each other and with vsftpd, so they
# are fetched with apt-get download and unpacked with dpkg -x, not installed; the
# libraries they need are installed. Quiet and quick when done before.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$(realpath -m "${1:-build/ftp-servers}")"
packages=(proftpd-core proftpd-mod-crypto pure-ftpd)
libraries=(libmemcached11 libmemcachedutil2 libpcre2-posix3 libhiredis0.14 libsodium23 libcap2
           libacl1 libidn2-0 libssl3 libpam0g util-linux mount)

works() { [ -x "$dir/usr/sbin/proftpd" ] && [ -x "$dir/usr/sbin/pure-ftpd" ] &&
          [ -f "$dir/usr/lib/proftpd/mod_tls.so" ] &&
          "$dir/usr/sbin/proftpd" --version >/dev/null 2>&1 &&
          "$dir/usr/sbin/pure-ftpd" --help >/dev/null 2>&1; }
works && exit 0

export DEBIAN_FRONTEND=noninteractive
missing=()
for pkg in "${libraries[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
done
updated=no
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq && updated=yes
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p "$dir/debs"
# apt's own user must be able to write where the packages land.
chmod 777 "$dir/debs"
if ! (cd "$dir/debs" && apt-get download -qq "${packages[@]}" 2>/dev/null); then
  [ "$updated" = yes ] || apt-get update -qq
  (cd "$dir/debs" && apt-get download -qq "${packages[@]}")
fi
for deb in "$dir"/debs/*.deb; do dpkg -x "$deb" "$dir"; done

if ! works; then
  echo "setup_ftp_servers: the unpacked servers do not run; missing libraries:" >&2
  ldd "$dir/usr/sbin/proftpd" "$dir/usr/sbin/pure-ftpd" | grep "not found" >&2 || true
  exit 1
fi
