#!/usr/bin/env bash
# Installs what is missing, then configures and builds Kelvane! into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# proftpd and pure-ftpd for the tests, unpacked beside the build.
bash scripts/setup_ftp_servers.sh build/ftp-servers
launcher=()
# A compiler cache, where the machine has one, makes rebuilds of unchanged sources cheap.
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)"
