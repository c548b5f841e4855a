#!/usr/bin/env bash
# Builds everything and runs every test: once as a release build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets under
# libFuzzer where clang has it, and the concurrency tests under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh

jobs=$(nproc)
export LC_ALL=C

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Our code stands as .clang-format writes it (clang-format -i on a file mends it).
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

# clang-tidy over our own sources and tests (.clang-tidy: any finding fails),
# from the release build's compile commands; JUCE's and generated files are
# not ours.
ours="^$(pwd)/(framework|engine|sequencer|drummachine|gui|plugin|tools|tests)/"
run-clang-tidy -quiet -p build -j"$jobs" -header-filter="$ours" "$ours" >build/clang-tidy.log 2>&1 \
  || { sed 's/\x1b\[[0-9;]*m//g' build/clang-tidy.log | grep -E 'warning:|error:' | sort -u; echo "clang-tidy found the above"; exit 1; }

# The fuzz targets under clang's libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer), linking the release build's JUCE: each runs
# over its corpus, then mutates for a few seconds. Elsewhere the two builds
# above and below replay the corpus.
if command -v clang++ >/dev/null && echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' \
     | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTV_FUZZ=ON -DTV_FUZZ_SECONDS=10 -DTV_JUCE_PREBUILT="$(pwd)/build/libtv_juce.a" >/dev/null
  cmake --build build-fuzz -j"$jobs" --target tv_fuzz_targets
  ctest --test-dir build-fuzz --output-on-failure -j"$jobs"
fi

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
# The factory kits' loudness is a property of the sound, checked by the release
# run above; rendering every kit over every pattern again here would cost
# minutes and check no memory access the other renders do not.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -E '^SixteenKits/FactoryKitPeaks\.'

# Only the concurrency program is built here; any race reported fails its test.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DTV_TSAN=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target tests_concurrency
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan -L concurrency --output-on-failure -j"$jobs"
