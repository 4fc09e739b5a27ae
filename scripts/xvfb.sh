# Sourced by scripts that need an X server of their own:
#   source scripts/xvfb.sh; start_xvfb 1024x768x24
# Starts Xvfb on a display number that the server picks itself (so that
# parallel runs never clash), exports DISPLAY, and stops the server when the
# calling script exits. Fails when the server is not up within 20 seconds.

start_xvfb() {
  local screen=${1:-1024x768x24}
  XVFB_DIR=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp \
    3>"$XVFB_DIR/display" </dev/null >"$XVFB_DIR/log" 2>&1 &
  XVFB_PID=$!
  trap stop_xvfb EXIT
  local tries=0
  until [ -s "$XVFB_DIR/display" ]; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null || [ $tries -ge 200 ]; then
      echo "Xvfb did not start:" >&2
      cat "$XVFB_DIR/log" >&2
      return 1
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
  DISPLAY=:$(head -n 1 "$XVFB_DIR/display")
  export DISPLAY
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
  [ -z "${XVFB_DIR:-}" ] || rm -rf "$XVFB_DIR"
}
