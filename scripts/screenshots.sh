#!/usr/bin/env bash
# Starts the built program under Xvfb with an empty settings store, answers the
# first-run windows, and takes a screenshot of each of the four views into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Screenshot tools are needed here only, not by the build or the tests.
for tool in imagemagick xdotool; do
  dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q "ok installed" ||
    { apt-get update -qq && apt-get install -y -qq "$tool" >/dev/null; }
done
out="${1:-docs}"
mkdir -p "$out"
export KELVANE_CONFIG_DIR="$(mktemp -d)" KELVANE_HOME="$(mktemp -d)"
trap 'rm -rf "$KELVANE_CONFIG_DIR" "$KELVANE_HOME"' EXIT
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$out" <<'SESSION'
set -euo pipefail
out="$1"
build/bin/Kelvane &
program=$!
press() {  # window-name keys...
  local id
  id=$(xdotool search --sync --onlyvisible --name "$1" | head -n1)
  shift
  xdotool windowfocus --sync "$id"
  xdotool key --clearmodifiers "$@"
}
shot_of() {  # window-id file: that window's area of the screen
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$2.png"
}
help=$(xdotool search --sync --onlyvisible --name "Kelvane! - Quick Help" | head -n1)
shot_of "$help" quick-help
press "Kelvane! - Quick Help" Escape
id=$(xdotool search --sync --onlyvisible --name "^Email$" | head -n1)
xdotool windowfocus --sync "$id"
xdotool type --delay 20 "user@example.org"
xdotool key Return
main=$(xdotool search --sync --onlyvisible --name "Kelvane! v3.6" | head -n1)
shot() { shot_of "$main" "$1"; }
shot view-horizontal
press "Kelvane! v3.6" F9 && shot view-vertical
press "Kelvane! v3.6" F6 && shot view-elements
press "Kelvane! v3.6" F6 F7 && shot view-browser
press "Kelvane! v3.6" F12
wait "$program"
SESSION
echo "Screenshots in $out"
