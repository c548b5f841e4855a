#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and plays it in our own host:
# prints what a host sees (identity, channels, pins, key names, parameters),
# renders a few bars of the default instance with the transport running into
# build/demo.wav, then plays MIDI notes through the drum map into
# build/demo-notes.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
plugin="$(pwd)/build/plugin/Talvoren.so"
echo "plug-in: $plugin"
./build/bin/host --seconds 8 --wav build/demo.wav --chunk-roundtrip "$plugin"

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
