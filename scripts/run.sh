#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and plays it in our own host:
# prints what a host sees (identity, channels, pins, key names, parameters)
# and renders a short demo beat into build/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
plugin="$(pwd)/build/plugin/Talvoren.so"
echo "plug-in: $plugin"
./build/bin/host --demo 4 --wav build/demo.wav --chunk-roundtrip "$plugin"
