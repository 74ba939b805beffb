#!/usr/bin/env bash
# Builds Kelvane! with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
# A test program that hangs past its time limit is run once more (see tests/CMakeLists.txt).
ctest --output-on-failure -j"$(nproc)" --repeat after-timeout:2
