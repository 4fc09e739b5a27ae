#!/usr/bin/env bash
# Builds the Debian package with CPack into DEB_DIR and checks its files,
# their owners and modes, and its control fields, above all the Depends that
# dpkg-shlibdeps and the hand-named run-time needs of Qt make up; then runs
# lintian on it.
source "$(dirname "$0")/lib.sh"

rm -rf "$deb_dir"
mkdir -p "$deb_dir"
if ! "$CPACK" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$deb_dir" >"$deb_dir/cpack.log" 2>&1; then
  cat "$deb_dir/cpack.log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$deb_dir/spriteconv_${version}_$arch.deb
[ -f "$deb" ] || { ls "$deb_dir" >&2; echo "FAIL: no $deb" >&2; exit 1; }
echo "== $deb"

# Contents: exactly the installed files under /usr, all owned by root, with
# the modes of a Debian package.
contents=$(dpkg-deb -c "$deb")
echo "$contents"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
dpkg-deb -x "$deb" "$data"
[ -d "$data/usr" ] || fail "the package installs nothing under /usr"
[ -d "$data/usr" ] && check_tree "$data/usr"
while read -r mode owner _ _ _ path _; do
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  case $mode in
    d*) [ "$mode" = drwxr-xr-x ] || fail "directory $path has mode $mode" ;;
    *)  case $path in
          ./usr/bin/*) want=-rwxr-xr-x ;;
          *)           want=-rw-r--r-- ;;
        esac
        [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want" ;;
  esac
done <<<"$contents"
# Debian policy: every package carries /usr/share/doc/PACKAGE/copyright.
check_copyright "$data/usr/share/doc/spriteconv/copyright"
for p in "${programs[@]}"; do
  info=$(file -b "$data/usr/bin/$p")
  [[ "$info" == ELF*", stripped" ]] || fail "$p in the package is: $info"
  if readelf -d "$data/usr/bin/$p" | grep -E 'RPATH|RUNPATH'; then
    fail "$p in the package carries a run path"
  fi
done

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -f "$deb"
[ "$(field Package)" = spriteconv ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Section)" ] || fail "no Section"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 2 ] || fail "Description has no long text: $description"

# Depends: one package per comma-separated item (alternatives joined by |).
depends=$(field Depends)
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | sort -u)
needs() {
  for name in "$@"; do
    grep -qx "$name" <<<"$names" || fail "Depends lacks $name: $depends"
  done
}
needs libc6 libstdc++6
for p in "${programs[@]}"; do
  # From dpkg-shlibdeps: libpng, which spriteconv-cli writes previews with.
  if [ "$p" = spriteconv-cli ]; then needs libpng16-16; fi
done
if $has_window; then
  # From dpkg-shlibdeps: the Qt libraries the window links.
  needs libqt6core6 libqt6widgets6
  # Named by hand: a font, without which Qt draws no text.
  needs fonts-dejavu-core
else
  if grep -q '^libqt' <<<"$names"; then fail "without the window the package needs no Qt: $depends"; fi
fi
# Lintian, Debian's own checks of a package: no error and no warning. What
# it would say at those levels and the program does on purpose is overridden
# in the package, each override with the reason beside it.
echo "== lintian"
if ! command -v lintian >/dev/null; then
  fail "no lintian (scripts/ensure-packages.sh lintian)"
elif ! out=$(lintian --fail-on error,warning --display-level '>=warning' "$deb" 2>&1) ||
    grep -E '^[EW]: ' <<<"$out"; then
  fail "lintian: $out"
fi

# A package named twice is a lintian error and a sign of a merge gone wrong.
items=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sort)
dups=$(uniq -d <<<"$items")
[ -z "$dups" ] || fail "Depends names twice: $dups"

finish
