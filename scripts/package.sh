#!/usr/bin/env bash
# Builds Kelvane! for installation under /usr and makes its Debian package:
# build-package/kelvane_<version>_<arch>.deb, ready for `apt-get install ./kelvane_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DKELVANE_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/kelvane_*.deb
