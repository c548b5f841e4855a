#!/bin/sh
# expect_host.sh EXIT 'TEXT1;TEXT2;...' COMMAND [ARGS...]
# Runs the command; passes when it exits with EXIT and its output holds every
# text (fixed strings, separated by semicolons).
set -u
expected=$1
texts=$2
shift 2
output=$("$@" 2>&1)
status=$?
failed=0
if [ "$status" -ne "$expected" ]; then
  echo "exit code $status, expected $expected"
  failed=1
fi
old_ifs=$IFS
IFS=';'
for text in $texts; do
  if ! printf '%s\n' "$output" | grep -qF -- "$text"; then
    echo "missing: $text"
    failed=1
  fi
done
IFS=$old_ifs
if [ "$failed" -ne 0 ]; then
  echo "--- output of: $*"
  printf '%s\n' "$output"
fi
exit "$failed"
