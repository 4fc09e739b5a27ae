#!/usr/bin/env bash
# Installs the package that deb_test.sh built with apt, runs the installed
# programs from /usr/bin and removes the package again. It changes the system,
# so it runs only as root, and leaves the system as it found it: it is skipped
# (exit 77) where spriteconv is already installed, and where the package would
# pull in other packages, unless CI=true says the machine is a throwaway one;
# packages it pulled in are removed again.
source "$(dirname "$0")/lib.sh"

skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v apt-get >/dev/null || skip "no apt-get"
state=$(dpkg-query -W -f='${db:Status-Status}' spriteconv 2>/dev/null || true)
[ "$state" = installed ] && skip "spriteconv is installed already; not replacing it"

deb=$(realpath "$deb_dir/spriteconv_${version}_$(dpkg --print-architecture).deb")
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -q -o DPkg::Lock::Timeout=300)

# Packages the installation would add besides spriteconv (upgrades, shown as
# "Inst name [old version] ...", are not added and never removed).
plan=$("${apt[@]}" install -s "$deb")
pulled=$(awk '$1 == "Inst" && $2 != "spriteconv" && $3 !~ /^\[/ { print $2 }' <<<"$plan")
if [ -n "$pulled" ] && [ "${CI:-}" != true ]; then
  skip "the package would also install: $(echo $pulled); set CI=true on a throwaway machine"
fi

cleanup() {
  "${apt[@]}" remove --purge spriteconv $pulled >/dev/null 2>&1 || true
}
trap cleanup EXIT

echo "== apt-get install $deb"
"${apt[@]}" install "$deb" || { echo "FAIL: apt-get install failed" >&2; exit 1; }
state=$(dpkg-query -W -f='${db:Status-Status} ${Version}' spriteconv)
[ "$state" = "installed $version" ] || fail "after installing, dpkg says: $state"

for p in "${programs[@]}"; do
  [ -x "/usr/bin/$p" ] || fail "/usr/bin/$p is not installed"
done
[ -x /usr/bin/spriteconv-cli ] && check_version /usr/bin/spriteconv-cli
# man finds the installed manual pages by name, and bash the completion.
for p in "${programs[@]}"; do
  page=$(man -w "$p" 2>&1) || fail "man -w $p: $page"
  [ "$page" = "/usr/share/man/man1/$p.1.gz" ] || fail "man -w $p finds $page"
  check_manual "$page" /usr/bin/spriteconv-cli
done
if $has_cli; then
  check_completion /usr/share/bash-completion/completions/spriteconv-cli
  # Where bash-completion is installed, it loads the completion by the
  # program's name, as an interactive shell does at the first Tab.
  if [ -f /usr/share/bash-completion/bash_completion ]; then
    out=$(bash -c '. /usr/share/bash-completion/bash_completion; __load_completion spriteconv-cli
      complete -p spriteconv-cli' 2>&1)
    [ "$out" = "complete -F _spriteconv_cli spriteconv-cli" ] ||
      fail "bash-completion does not load the completion: $out"
  fi
fi
if $has_window; then
  dpkg -L spriteconv | grep -qx /usr/share/applications/spriteconv.desktop ||
    fail "the menu entry is not installed"
  # The installed window starts and keeps running until it is stopped.
  rc=0
  QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/spriteconv >/dev/null 2>&1 || rc=$?
  [ "$rc" -eq 124 ] || fail "/usr/bin/spriteconv ended with status $rc instead of running"
fi

echo "== apt-get remove --purge spriteconv"
"${apt[@]}" remove --purge spriteconv || fail "apt-get remove failed"
state=$(dpkg-query -W -f='${db:Status-Status}' spriteconv 2>/dev/null || true)
[ "$state" != installed ] || fail "spriteconv is still installed"
for p in "${programs[@]}"; do
  [ ! -e "/usr/bin/$p" ] || fail "/usr/bin/$p is left behind"
done

finish
