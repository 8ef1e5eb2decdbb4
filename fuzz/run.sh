#!/usr/bin/env bash
# Builds each picture-loader fuzz target with clang (libFuzzer + AddressSanitizer)
# and runs it for a bounded time. Usage: fuzz/run.sh [seconds per target]
# Crashing inputs are written to build-fuzz/<target>/ and fail the run. Prints
# how many inputs each target ran.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-${FUZZ_SECONDS:-60}}"
OUT="${FUZZ_BUILD:-build-fuzz}"
source fuzz/build.sh

status=0
for target in "${FUZZ_ALL[@]}"; do
  bin="$OUT/${target}_fuzz"
  echo "== building $bin"
  fuzz_build "$target" "$bin"
  corpus="$OUT/$target/corpus"
  mkdir -p "$corpus" "$OUT/$target/crashes"
  echo "== running $bin for ${SECONDS_EACH}s"
  if ! "$bin" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
      -artifact_prefix="$OUT/$target/crashes/" -print_final_stats=1 "$corpus" $(fuzz_seeds "$target") \
      >"$OUT/$target/log.txt" 2>&1; then
    echo "!! $target fuzzer found a fault; see $OUT/$target/log.txt and $OUT/$target/crashes/" >&2
    tail -40 "$OUT/$target/log.txt" >&2
    status=1
  else
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$OUT/$target/log.txt" | tail -1)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$OUT/$target/log.txt" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$OUT/$target/log.txt" | tail -1)
    echo "$target: ${runs:-?} executions in ${SECONDS_EACH}s ($(( ${runs:-0} / SECONDS_EACH ))/s), ${cov:-cov: ?}, peak ${rss:-?} MB"
  fi
done
exit $status
