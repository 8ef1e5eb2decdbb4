#!/usr/bin/env bash
# Builds a second tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (compiled and linked with them) and runs the whole ctest suite in it,
# headless. Any report ends its test program with a failure: memory errors,
# undefined behaviour and leaks alike. Leaks inside Qt, the font system and
# the Firebird client that the programs cannot free are suppressed by
# tests/sanitize/lsan.supp, each with its reason. ctest's summary is the last
# thing printed.
# Usage: scripts/test-sanitize.sh [build folder] [parallel jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build-sanitize}"
JOBS="${2:-$(nproc)}"
SUPP="$PWD/tests/sanitize/lsan.supp"
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

start=$(date +%s)
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_C_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$FLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$FLAGS" >/dev/null
cmake --build "$BUILD" -j "$JOBS"
echo "test-sanitize: the sanitized build took $(( ($(date +%s) - start) / 60 )) min $(( ($(date +%s) - start) % 60 )) s"

# halt_on_error stops at the first report and its exit code fails the test.
# The Firebird engine is not compiled with the sanitizers, so nothing inside
# it is checked; our own reads and writes of its buffers are.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:print_stacktrace=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_odr_violation=2"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1"
export LSAN_OPTIONS="suppressions=$SUPP:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD" && ctest --output-on-failure -j "$JOBS"
