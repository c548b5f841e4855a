#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
echo "plug-in: $(pwd)/build/plugin/Talvoren.so"
./build/bin/inspect
