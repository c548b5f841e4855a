#!/usr/bin/env bash
# Installs what the build needs and is missing, quickly skipping what is present.
# JUCE's module sources are unpacked into .deps/ (the full juce-modules-source
# package drags in gtk and webkit, which the plug-in does not use).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++ cmake make pkg-config libgtest-dev fst-dev locales xvfb xauth xdotool fonts-dejavu-core fonts-dejavu-extra
          libexpat1-dev clang libclang-rt-14-dev clang-tidy clang-format git
          libx11-dev libxext-dev libxrender-dev libxrandr-dev libxinerama-dev libxcursor-dev
          libfreetype-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

updated=0
apt_update() { [ $updated -eq 1 ] || { as_root apt-get update -qq; updated=1; }; }

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  apt_update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

juce_dir="$here/.deps/juce"
if [ ! -f /usr/share/juce/modules/juce_core/juce_core.h ] && [ ! -f "$juce_dir/usr/share/juce/modules/juce_core/juce_core.h" ]; then
  echo "deps: fetching JUCE 7.0.5 module sources"
  apt_update
  tmp=$(mktemp -d)
  chmod 777 "$tmp"
  (cd "$tmp" && apt-get download juce-modules-source juce-modules-source-data >/dev/null 2>&1)
  mkdir -p "$juce_dir"
  for deb in "$tmp"/*.deb; do dpkg-deb -x "$deb" "$juce_dir"; done
  rm -rf "$tmp"
fi
