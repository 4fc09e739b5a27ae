# Sourced by the end-to-end tests: the real spriteconv in an X server of the
# test's own.
#   source window/tests/e2e_lib.sh
#   need_tools xdotool xclip
#   start_spriteconv path/to/spriteconv
# start_spriteconv sets $app (the program's pid) and $window (its X window);
# offer and copy_and_expect (they need xclip) move text through the X
# selections.
# $work is a scratch folder. When the test exits, the program, every pid in
# $owners and the X server are stopped and $work is removed. Every wait is
# bounded; a hang ends as a failure.

fail() { echo "FAIL: $*" >&2; exit 1; }

need_tools() {
  local tool
  for tool in Xvfb "$@"; do
    command -v "$tool" >/dev/null || fail "missing $tool (scripts/test.sh installs it)"
  done
}

work=$(mktemp -d)
app=
owners=()
e2e_cleanup() {
  local pid
  for pid in "${owners[@]}" $app; do kill "$pid" 2>/dev/null || true; done
  for pid in "${owners[@]}" $app; do wait "$pid" 2>/dev/null || true; done
  stop_xvfb
  rm -rf "$work"
}
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_xvfb 1024x768x24
trap e2e_cleanup EXIT

start_spriteconv() {
  "$1" </dev/null >"$work/app.log" 2>&1 &
  app=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^boo!$' | head -n 1) ||
    fail "the window never showed"
  [ -n "$window" ] || fail "the window never showed"
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
}

# Offers `text` on the X selection `selection` from an xclip that holds no
# terminal, and waits until the selection really holds it.
offer() {
  local selection=$1 text=$2 n=${#owners[@]}
  printf '%s' "$text" >"$work/offer$n"
  xclip -quiet -selection "$selection" -i "$work/offer$n" </dev/null >/dev/null 2>&1 &
  owners+=($!)
  for _ in $(seq 200); do
    timeout 5 xclip -o -selection "$selection" >"$work/held" 2>/dev/null || true
    cmp -s "$work/held" "$work/offer$n" && return 0
    sleep 0.05
  done
  fail "the $selection selection never held the offered text"
}

# Presses Ctrl+C, and waits until the clipboard holds exactly `expected`.
copy_and_expect() {
  local what=$1 expected=$2
  printf '%s' "$expected" >"$work/expected"
  xdotool key ctrl+c
  for _ in $(seq 200); do
    timeout 5 xclip -o -selection clipboard >"$work/got" 2>/dev/null || true
    cmp -s "$work/got" "$work/expected" && return 0
    sleep 0.05
  done
  fail "$what: expected [$expected] on the clipboard, it holds [$(cat "$work/got")]"
}
