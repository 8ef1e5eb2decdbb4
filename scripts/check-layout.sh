#!/usr/bin/env bash
# Checks that the two maps of the tree still match it:
#  - the layout table of README.md has a row for every top-level folder, and
#    each row names every source file under its folder;
#  - the file index at the top of editor/Main.h names every source file under
#    editor/.
# A file is named by its path relative to the folder (`Main.cpp`), by its
# stem with any ending (`Main.*`), by its bare stem (`Main_F`), by a pattern
# (`*_bench.cpp`) or by a subfolder that holds it (`rig/`). Names that match
# nothing are reported as stale. Prints every gap; exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

failures=0
fail() {
  echo "check-layout: $*" >&2
  failures=$((failures + 1))
}

# Every file of the tree that exists: from git where the tree is a checkout
# (new files count before they are added), else from the disk without build
# folders. Hidden folders (.ci, .git) are not part of the layout.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -type f ! -path './build*' | sed 's|^\./||'
  fi | grep -v '^\.' | sort -u | while IFS= read -r f; do
    [ -f "$f" ] && printf '%s\n' "$f"
  done
}
mapfile -t FILES < <(list_files)

is_source() {
  case "$1" in
    */CMakeLists.txt) return 1 ;;
    *.cpp | *.h | *.ui | *.py | *.sh) return 0 ;;
    *) return 1 ;;
  esac
}

# Whether the name `token` covers the path `rel`.
covers() {
  local token=$1 rel=$2
  case "$token" in
    */) [[ "$rel" == "$token"* ]] ;;
    *'*'*) [[ "$rel" == $token ]] ;;
    *) [[ "$rel" == "$token" || "${rel%.*}" == "$token" ]] ;;
  esac
}

# Checks that the names in $2 (one a line) cover every source file under the
# folder $1 (ending in "/", or empty for the tree), and that the names of
# files and folders among them match something. $3 says where the names are.
check_names() {
  local dir=$1 names=$2 where=$3 f rel token found
  for f in "${FILES[@]}"; do
    [[ "$f" == "$dir"* ]] || continue
    is_source "$f" || continue
    rel=${f#"$dir"}
    found=0
    while IFS= read -r token; do
      [ -n "$token" ] || continue
      if covers "$token" "$rel"; then found=1; break; fi
    done <<<"$names"
    [ "$found" = 1 ] || fail "$where does not name $f"
  done
  while IFS= read -r token; do
    # Only names that look like a file or folder can be stale; a bare word
    # may be a class or program name.
    [[ "$token" == */ || "$token" == *.* || "$token" == *'*'* ]] || continue
    found=0
    for f in "${FILES[@]}"; do
      [[ "$f" == "$dir"* ]] || continue
      if covers "$token" "${f#"$dir"}"; then found=1; break; fi
    done
    [ "$found" = 1 ] || fail "$where names $dir$token, which is not in the tree"
  done <<<"$names"
}

# --- README.md: the rows of the table under "## Layout" ---------------------
rows=$(awk '/^## /{inside = ($0 == "## Layout")} inside && /^\| `/' README.md)
[ -n "$rows" ] || fail "README.md has no layout table under \"## Layout\""
declare -A described=()
while IFS= read -r row; do
  [ -n "$row" ] || continue
  folder=$(sed -E 's/^\| `([^`]*)`.*/\1/' <<<"$row")
  described[$folder]=1
  [ -d "$folder" ] || fail "README.md describes $folder, which is not in the tree"
  rest=$(sed -E 's/^\| `[^`]*` *\|//' <<<"$row")
  names=$(grep -o '`[^`]*`' <<<"$rest" | tr -d '`' || true)
  check_names "$folder" "$names" "README.md's row of $folder"
done <<<"$rows"
for f in "${FILES[@]}"; do
  [[ "$f" == */* ]] || continue
  top=${f%%/*}/
  [ -n "${described[$top]:-}" ] || { described[$top]=1; fail "README.md's layout table has no row for $top"; }
done

# --- editor/Main.h: "//   path   what it holds" lines of the opening comment -
index=$(awk '/^#pragma/{next} !/^\/\//{exit} /^\/\/   [^ ]/{print $2}' editor/Main.h)
[ -n "$index" ] || fail "editor/Main.h has no file index in its opening comment"
check_names "editor/" "$index" "the file index of editor/Main.h"

if [ "$failures" -gt 0 ]; then
  echo "check-layout: $failures gap(s); update README.md's layout table or editor/Main.h's index" >&2
  exit 1
fi
echo "check-layout: README.md and editor/Main.h name every source file"
