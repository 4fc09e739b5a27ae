# Shared by the packaging tests. Each test is called as
#   <test>.sh BUILD_DIR VERSION PROGRAMS [DEB_DIR]
# where PROGRAMS lists the programs in this build, comma-separated.
set -euo pipefail

build_dir=$1
version=$2
IFS=, read -r -a programs <<<"$3"
deb_dir=${4:-}

has_window=false
has_cli=false
for p in "${programs[@]}"; do
  [ "$p" = spriteconv ] && has_window=true
  [ "$p" = spriteconv-cli ] && has_cli=true
done
# The window's AppStream id (packaging/CMakeLists.txt).
appstream_id=invalid.spriteconv.spriteconv

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
  if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed" >&2; exit 1; fi
  echo "all checks passed"
}

# The files (relative to the prefix) that an installation must hold: exactly
# these, nothing more.
expected_files() {
  for p in "${programs[@]}"; do
    echo "bin/$p"
    echo "share/man/man1/$p.1.gz"
  done
  if $has_cli; then echo share/bash-completion/completions/spriteconv-cli; fi
  echo share/doc/spriteconv/copyright
  echo share/doc/spriteconv/changelog.gz
  if $has_window; then
    echo share/applications/spriteconv.desktop
    echo share/icons/hicolor/48x48/apps/spriteconv.png
    echo share/icons/hicolor/scalable/apps/spriteconv.svg
    echo "share/metainfo/$appstream_id.metainfo.xml"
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

# check_manual PAGE PROGRAM: man reads the manual page PAGE without a
# warning (as lintian asks it) and shows its sections; the page of
# spriteconv-cli names every option and command that PROGRAM --help shows,
# and that of the window points to it.
check_manual() {
  local page=$1 program=$2 name warnings text word
  name=$(basename "$page" .1.gz)
  [ -f "$page" ] || { fail "no manual page $page"; return; }
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
    fail "man -l $page failed: $warnings"
  [ -z "$warnings" ] || fail "man warns about $page: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1) ||
    { fail "man -l $page failed: $text"; return; }
  for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    grep -qx "$section" <<<"$text" || fail "$name(1) has no $section section"
  done
  if [ "$name" = spriteconv-cli ]; then
    [ -x "$program" ] || { fail "no $program to compare $name(1) with"; return; }
    for word in $("$program" --help | grep -oE -- '(^| )--?[a-z][a-z-]*' | sort -u) \
        $("$program" --help | sed -n 's/^\(Usage:\)\? *spriteconv-cli \([a-z]\+\).*/\2/p'); do
      grep -qF -- "$word" <<<"$text" || fail "$name(1) lacks $word, which --help shows"
    done
  else
    grep -qF 'spriteconv-cli(1)' <<<"$text" || fail "$name(1) does not point to spriteconv-cli(1)"
  fi
}

# check_completion FILE: sourced by bash, FILE completes spriteconv-cli's
# commands and a layout option's names.
check_completion() {
  local file=$1 out
  [ -f "$file" ] || { fail "no bash completion $file"; return; }
  out=$(bash -c 'source "$1" || exit 1
    complete -p spriteconv-cli || exit 1
    COMP_WORDS=(spriteconv-cli con); COMP_CWORD=1; _spriteconv_cli; echo "${COMPREPLY[*]}"
    COMP_WORDS=(spriteconv-cli convert --from n); COMP_CWORD=3; _spriteconv_cli
    echo "${COMPREPLY[*]}"' bash "$file" 2>&1)
  [ "$out" = $'complete -F _spriteconv_cli spriteconv-cli\nconvert\nnes' ] ||
    fail "the completion in $file completes: $out"
}

# check_metainfo FILE APPLICATIONS: appstreamcli finds no fault in the
# AppStream metainfo FILE, and its launchable is a menu entry in the folder
# APPLICATIONS.
check_metainfo() {
  local file=$1 applications=$2 out desktop
  [ -f "$file" ] || { fail "no metainfo $file"; return; }
  out=$(appstreamcli validate --no-net "$file" 2>&1) || fail "appstreamcli validate: $out"
  desktop=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$file")
  [ -f "$applications/$desktop" ] || fail "the metainfo launches $desktop, which is not installed"
}

# The CMake and CPack of the build (the test sets them); else those on PATH.
CMAKE=${CMAKE:-cmake}
CPACK=${CPACK:-cpack}
