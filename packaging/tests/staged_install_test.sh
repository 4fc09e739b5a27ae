#!/usr/bin/env bash
# Installs the build with DESTDIR into a temporary folder, once under /usr and
# once under another prefix, and checks what lands there: the programs, their
# manual pages (read with man -l) and the bash completion, the menu entry
# (which must pass desktop-file-validate), the icons and the AppStream
# metainfo (which must pass appstreamcli validate).
source "$(dirname "$0")/lib.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for prefix in /usr /opt/spriteconv; do
  stage=$tmp/stage${prefix//\//_}
  echo "== cmake --install --prefix $prefix with DESTDIR=$stage"
  if ! DESTDIR=$stage "$CMAKE" --install "$build_dir" --prefix "$prefix" >"$tmp/log" 2>&1; then
    cat "$tmp/log" >&2
    fail "cmake --install --prefix $prefix failed"
    continue
  fi
  # Every file goes below the prefix: no absolute destination escapes it.
  outside=$(cd "$stage" && find . -type f | grep -v "^\.$prefix/" || true)
  [ -z "$outside" ] || fail "installed outside the prefix $prefix: $outside"
  root=$stage$prefix
  [ -d "$root" ] || { fail "nothing installed under $prefix"; continue; }
  check_tree "$root"

  for p in "${programs[@]}"; do
    [ -x "$root/bin/$p" ] || fail "$p is not an executable in bin"
  done
  check_copyright "$root/share/doc/spriteconv/copyright"
  if [ -x "$root/bin/spriteconv-cli" ]; then
    check_version "$root/bin/spriteconv-cli"
  fi
  for p in "${programs[@]}"; do
    check_manual "$root/share/man/man1/$p.1.gz" "$root/bin/spriteconv-cli"
  done
  if $has_cli; then
    check_completion "$root/share/bash-completion/completions/spriteconv-cli"
  fi

  $has_window || continue
  desktop=$root/share/applications/spriteconv.desktop
  [ -f "$desktop" ] || continue
  if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
    fail "desktop-file-validate: $out"
  fi
  # The entry starts a program of the package and names its icon.
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$root/bin/$exec_name" ] || fail "Exec=$exec_name is no installed program"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  for size in 48x48/apps/"$icon".png scalable/apps/"$icon".svg; do
    [ -f "$root/share/icons/hicolor/$size" ] || fail "Icon=$icon: no $size"
  done
  info=$(file -b "$root/share/icons/hicolor/48x48/apps/$icon.png")
  [[ "$info" == "PNG image data, 48 x 48,"* ]] || fail "the 48x48 icon is: $info"
  info=$(file -b "$root/share/icons/hicolor/scalable/apps/$icon.svg")
  [[ "$info" == SVG* ]] || fail "the scalable icon is: $info"
  check_metainfo "$root/share/metainfo/$appstream_id.metainfo.xml" "$root/share/applications"
done

finish
