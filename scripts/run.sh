#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and plays it in our own host:
# prints what a host sees (identity, channels, pins, key names, parameters),
# renders a few bars of the default instance with the transport running into
# build/demo.wav, opens the editor in the host's window while the default
# pattern plays and writes a screenshot of it into build/demo-panel.png (on
# an Xvfb of its own when there is no DISPLAY), then plays MIDI notes through
# the drum map into build/demo-notes.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
plugin="$(pwd)/build/plugin/Talvoren.so"
echo "plug-in: $plugin"
./build/bin/host --seconds 8 --wav build/demo.wav --chunk-roundtrip "$plugin"

# The front panel while it plays, from our host's own window. The run ends
# a little after a beat, so the lights of the last hits still show.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp -nocursor 2>/dev/null &
  xvfb_pid=$!
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
  read -r -t 10 -u "$displayfd" number
  export DISPLAY=":$number"
fi
./build/bin/host --quiet --keys none --seconds 3.3 --screenshot build/demo-panel.png "$plugin" \
  | grep -E '^(Editor|Message thread|PNG written)'
if [ -n "$xvfb_pid" ]; then
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  unset DISPLAY
fi

# The notes demo: a copy of the module beside a settings file whose default
# turns the internal sequencer off, so MIDI notes play through the drum map.
notes="$(pwd)/build/demo-notes"
mkdir -p "$notes"
cp "$plugin" "$notes/Talvoren.so"
cat > "$notes/Talvoren.ini" <<'INI'
<?xml version="1.0" encoding="UTF-8"?>
<UserSettings application="Talvoren">
  <InternalSequencer>
    <IntSeq state="off"/>
  </InternalSequencer>
</UserSettings>
INI
./build/bin/host --quiet --demo 4 --wav build/demo-notes.wav "$notes/Talvoren.so"
