# Shared by the packaging tests. Each test is called as
#   <test>.sh BUILD_DIR VERSION PROGRAMS [DEB_DIR]
# where PROGRAMS lists the programs in this build, comma-separated.
set -euo pipefail

build_dir=$1
version=$2
IFS=, read -r -a programs <<<"$3"
deb_dir=${4:-}

has_window=false
for p in "${programs[@]}"; do [ "$p" = spriteconv ] && has_window=true; done

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
  if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed" >&2; exit 1; fi
  echo "all checks passed"
}

# The files (relative to the prefix) that an installation must hold: exactly
# these, nothing more.
expected_files() {
  for p in "${programs[@]}"; do echo "bin/$p"; done
  echo share/doc/spriteconv/copyright
  if $has_window; then
    echo share/applications/spriteconv.desktop
    echo share/icons/hicolor/48x48/apps/spriteconv.png
    echo share/icons/hicolor/scalable/apps/spriteconv.svg
  fi
  # The web page, when the build makes it (WEB_PAGE=1 from the test).
  if [ "${WEB_PAGE:-0}" = 1 ]; then
    for f in index.html page.css page.js spriteconv-api.js spriteconv.js spriteconv.svg; do
      echo "share/spriteconv/web/$f"
    done
  fi
}

# check_tree ROOT: ROOT holds exactly the expected files.
check_tree() {
  local root=$1 actual expected
  actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
  expected=$(expected_files | sort)
  if [ "$actual" != "$expected" ]; then
    fail "files under $root differ from the expected ones:"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
  fi
}

# check_copyright FILE: FILE is a machine-readable Debian copyright file that
# carries the MIT licence of LICENSE.
check_copyright() {
  local file=$1
  [ -f "$file" ] || { fail "no copyright file $file"; return; }
  head -1 "$file" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$file does not start with the Format line of the machine-readable format"
  grep -qx 'Files: \*' "$file" || fail "$file has no 'Files: *' paragraph"
  grep -qx 'License: Expat' "$file" || fail "$file does not name the licence (Expat)"
  grep -q '^Copyright: .*spriteconv developers' "$file" || fail "$file names no copyright holder"
  # Every line of the licence text, indented as the format wants it.
  local line
  while IFS= read -r line; do
    case $line in "MIT License"|Copyright*|"") continue ;; esac
    grep -qxF " $line" "$file" || fail "$file lacks the licence line: $line"
  done <"$(dirname "${BASH_SOURCE[0]}")/../../LICENSE"
  # No line may be empty inside a paragraph's continuation: " ." stands for it.
  if grep -n '^ $' "$file"; then fail "$file has a blank continuation line"; fi
}

# check_version PROGRAM: PROGRAM --version prints this build's version.
check_version() {
  local out
  if ! out=$("$1" --version 2>&1); then
    fail "$1 --version failed: $out"
  elif [[ "$out" != *"$version"* ]]; then
    fail "$1 --version printed '$out', not version $version"
  fi
}

# The CMake and CPack of the build (the test sets them); else those on PATH.
CMAKE=${CMAKE:-cmake}
CPACK=${CPACK:-cpack}
