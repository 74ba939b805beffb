# The other tools the benchmarks compare against are only yardsticks: installed
# here when missing, never by the project's set-up.
#
#   need_tool COMMAND [PACKAGE]     (PACKAGE defaults to COMMAND)
need_tool() {
  local command="$1" package="${2:-$1}"
  command -v "$command" >/dev/null && return 0
  apt-get install -y -qq "$package" >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null && apt-get install -y -qq "$package" >/dev/null; }
}
