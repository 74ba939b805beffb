#!/usr/bin/env bash
# Fuzzes every target of tests/fuzz under ASan and UBSan, one after another,
# each for SECONDS. Builds them first with clang into build-fuzz (KELVANE_FUZZ).
# Reports per target the executions, any crash, sanitizer report or failed
# property (libFuzzer keeps the input in build-fuzz/fuzz-findings/TARGET), and
# every input slower than 100 ms per KiB. A finding is mended in the code and
# its input added under tests/fuzz/regressions/TARGET.
#
#   bench/fuzz.sh [SECONDS] [TARGET...]      (defaults: 60 seconds, all targets)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$here/.."
seconds="${1:-60}"
shift || true
build="$root/build-fuzz"

# The compiler and the libFuzzer runtime, only for fuzzing: not in the normal setup.
missing=()
for pkg in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKELVANE_FUZZ=ON -DKELVANE_BENCHMARKS=OFF "${launcher[@]}" >/dev/null

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in "$root"/tests/fuzz/targets/*_fuzz.cpp; do
    name="$(basename "$source" _fuzz.cpp)"
    targets+=("$name")
  done
fi
cmake --build "$build" -j2 --target kelvane_fuzz_replay "${targets[@]/#/fuzz_}"

# Inputs up to 10 KiB; one that takes longer than a second is reported by
# libFuzzer (100 ms per KiB at the longest inputs); the replay below checks
# every kept input against 100 ms per KiB of its own length.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
# The stored-file targets write a file per input: in memory, a save's sync costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
printf '%-16s %12s %8s  %s\n' target executions corpus findings
for name in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  log="$build/fuzz-logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  status=0
  "$build/bin/fuzz_$name" "$corpus" "$root/tests/fuzz/seeds/$name" \
    -max_total_time="$seconds" -max_len=10240 -timeout=1 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  executions="$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -1)"
  found="$(ls -A "$findings" | wc -l)"
  slow="$("$build/bin/kelvane_fuzz_replay" "$name" --slow-ms-per-kib=100 "$corpus" 2>&1 |
    grep -c '^SLOW' || true)"
  note="none"
  if [ "$status" -ne 0 ] || [ "$found" -gt 0 ] || [ "$slow" -gt 0 ]; then
    note="exit $status, $found kept in $findings, $slow slow (log: $log)"
    failed=1
  fi
  printf '%-16s %12s %8s  %s\n' "$name" "${executions:-?}" "$(ls "$corpus" | wc -l)" "$note"
done
exit "$failed"
