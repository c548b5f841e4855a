#!/bin/sh
# Fails unless the shared object's dynamic symbol table defines VSTPluginMain alone.
set -eu
symbols=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort -u)
if [ "$symbols" != "VSTPluginMain" ]; then
  echo "exported symbols of $1:"
  echo "$symbols"
  exit 1
fi
