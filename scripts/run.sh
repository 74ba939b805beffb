#!/usr/bin/env bash
# Builds Kelvane! and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# The browser engine refuses its sandbox when run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec build/bin/Kelvane "$@"
