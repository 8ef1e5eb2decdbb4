#!/usr/bin/env bash
# Shared by run.sh and long.sh (sourced, from the root of the tree): checks
# the packages fuzzing needs and builds a target with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   fuzz_build <target> <binary>   builds fuzz/<target>_fuzz.cpp
#   fuzz_seeds <target>            the seed folders the target starts from
#   FUZZ_ALL                       every target, in the order they run

FUZZ_ALL=(jpeg bmp preview)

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

# The whole picture library: it needs Qt Gui and libjpeg only.
FUZZ_SOURCES=(platform/imaging/*.cpp)

# Each target compiles the loaders and links them with its own source; with
# ccache installed, the loaders are compiled once for all targets.
FUZZ_CXX=("${CXX_FUZZ:-clang++}")
command -v ccache >/dev/null && FUZZ_CXX=(ccache "${FUZZ_CXX[@]}")
FUZZ_FLAGS=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I.)
fuzz_build() {
  local target=$1 bin=$2 qtc qtl objdir src obj objects=()
  read -r -a qtc <<<"$(pkg-config --cflags Qt6Gui Qt6Core)"
  read -r -a qtl <<<"$(pkg-config --libs Qt6Gui Qt6Core)"
  objdir="$(dirname "$bin")/obj"
  mkdir -p "$objdir"
  for src in "${FUZZ_SOURCES[@]}" "fuzz/${target}_fuzz.cpp"; do
    obj="$objdir/$(basename "${src%.cpp}").o"
    "${FUZZ_CXX[@]}" "${FUZZ_FLAGS[@]}" "${qtc[@]}" -c "$src" -o "$obj"
    objects+=("$obj")
  done
  "${CXX_FUZZ:-clang++}" -fsanitize=fuzzer,address,undefined "${objects[@]}" "${qtl[@]}" -ljpeg -o "$bin"
}

# The preview takes every kind: the bitmap and JPEG seeds as well as its own.
fuzz_seeds() {
  if [ "$1" = preview ]; then echo "fuzz/corpus/preview fuzz/corpus/bmp fuzz/corpus/jpeg"; else echo "fuzz/corpus/$1"; fi
}
