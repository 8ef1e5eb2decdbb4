#!/usr/bin/env bash
# A long fuzz run of every picture-loader target, for a number of executions
# each, that anyone can repeat and continue. Settings (environment):
#   FUZZ_RUNS        executions per target (default 10000000)
#   FUZZ_TARGETS     the targets to run (default: all, "jpeg bmp preview")
#   FUZZ_CORPUS_DIR  where the grown corpora are kept, a folder per target
#                    (default ~/.cache/tacklepad-fuzz, outside the tree); a
#                    second run goes on from what the first one found
#   FUZZ_MERGE=1     afterwards, merge each grown corpus into its seed folder
#                    under fuzz/corpus/, keeping only inputs that add coverage
# Prints per target the executions, the coverage (edges and features), the
# size of the grown corpus and any crash. Crashing inputs are kept in
# <corpus dir>/<target>-crashes/ and fail the run. SIGINT to a target's
# process ends that target with its figures so far.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${FUZZ_RUNS:-10000000}"
ROOT="${FUZZ_CORPUS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tacklepad-fuzz}"
OUT="${FUZZ_BUILD:-build-fuzz}"
source fuzz/build.sh
read -r -a targets <<<"${FUZZ_TARGETS:-${FUZZ_ALL[*]}}"

status=0
for target in "${targets[@]}"; do
  [ -f "fuzz/${target}_fuzz.cpp" ] || { echo "fuzz-long: no target $target" >&2; exit 2; }
  bin="$OUT/${target}_fuzz"
  corpus="$ROOT/$target"
  crashes="$ROOT/$target-crashes"
  log="$ROOT/$target.log"
  mkdir -p "$corpus" "$crashes"
  echo "== building $bin"
  fuzz_build "$target" "$bin"
  echo "== running $target for $RUNS executions, corpus $corpus"
  # Faults are crash-, leak-, timeout- and oom- files; a slow-unit- file only
  # says an input took long, which a busy machine also causes.
  faults() { find "$crashes" -type f ! -name 'slow-unit-*' | wc -l; }
  before=$(faults)
  start=$(date +%s)
  # The time limit per input is generous: the run may share a busy machine.
  result=0
  "$bin" -runs="$RUNS" -rss_limit_mb=2048 -timeout=60 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" $(fuzz_seeds "$target") >"$log" 2>&1 || result=$?
  took=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' <<<"$last" | cut -d' ' -f2)
  files=$(find "$corpus" -type f | wc -l)
  found=$(( $(faults) - before ))
  echo "$target: ${runs:-?} executions in ${took}s, edges (cov) ${cov:-?}, features (ft) ${ft:-?}," \
    "grown corpus $files files ($(du -sh "$corpus" | cut -f1)), crashes $found (log $log)"
  # 72: the target was interrupted (SIGINT); the figures above are those reached.
  if [ "$result" -eq 72 ] && [ "$found" -eq 0 ]; then
    echo "$target: interrupted after ${runs:-?} executions"
  elif [ "$result" -ne 0 ] || [ "$found" -ne 0 ]; then
    echo "!! $target: the fuzzer stopped on a fault (exit $result); inputs in $crashes" >&2
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -10 >&2 || true
    status=1
  fi
  if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    seeds="fuzz/corpus/$target"
    had=$(find "$seeds" -type f | wc -l)
    "$bin" -merge=1 -rss_limit_mb=2048 -timeout=60 -max_len=65536 "$seeds" "$corpus" >"$ROOT/$target-merge.log" 2>&1
    echo "$target: merged into $seeds, $(( $(find "$seeds" -type f | wc -l) - had )) inputs added"
  fi
done
exit $status
