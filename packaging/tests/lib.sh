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
  if $has_window; then
    echo share/applications/spriteconv.desktop
    echo share/icons/hicolor/48x48/apps/spriteconv.png
    echo share/icons/hicolor/scalable/apps/spriteconv.svg
  fi
  # The web page, when the build makes it (WEB_PAGE=1 from the test).
  if [ "${WEB_PAGE:-0}" = 1 ]; then
    for f in index.html page.css page.js spriteconv-api.js spriteconv.js; do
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
