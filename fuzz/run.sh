#!/usr/bin/env bash
# Builds each picture-loader fuzz target with clang (libFuzzer + AddressSanitizer)
# and runs it for a bounded time. Usage: fuzz/run.sh [seconds per target]
# Crashing inputs are written to build-fuzz/<target>/ and fail the run. Prints
# how many inputs each target ran.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-${FUZZ_SECONDS:-60}}"
OUT="${FUZZ_BUILD:-build-fuzz}"

need=(clang libclang-rt-14-dev libjpeg-turbo-progs qt6-base-dev libjpeg62-turbo-dev)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root: apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$OUT"
CXX="${CXX_FUZZ:-clang++}"
FLAGS=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I.)
read -r -a QT <<<"$(pkg-config --cflags --libs Qt6Gui Qt6Core)"
SOURCES=(platform/imaging/*.cpp)  # the whole picture library: it needs Qt Gui and libjpeg only

# Seeds: the corpora kept in fuzz/corpus (made by fuzz/make-seeds.sh). The
# preview takes every kind: the bitmap and JPEG seeds as well as its own.
SEEDS=fuzz/corpus
seeds_of() {
  if [ "$1" = preview ]; then echo "$SEEDS/preview $SEEDS/bmp $SEEDS/jpeg"; else echo "$SEEDS/$1"; fi
}

status=0
for target in jpeg bmp preview; do
  bin="$OUT/${target}_fuzz"
  echo "== building $bin"
  "$CXX" "${FLAGS[@]}" "fuzz/${target}_fuzz.cpp" "${SOURCES[@]}" "${QT[@]}" -ljpeg -o "$bin"
  corpus="$OUT/$target/corpus"
  mkdir -p "$corpus" "$OUT/$target/crashes"
  echo "== running $bin for ${SECONDS_EACH}s"
  if ! "$bin" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
      -artifact_prefix="$OUT/$target/crashes/" -print_final_stats=1 "$corpus" $(seeds_of "$target") \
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
