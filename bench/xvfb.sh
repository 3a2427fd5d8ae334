# A private X server for the benchmarks, sourced by the scripts of bench/.
#   start_xvfb WIDTHxHEIGHT LOG   starts Xvfb on the first free display from
#                                 :90 and sets display and xvfb_pid
#   stop_xvfb                     ends it
# Returns 1 (after saying why) when no server could be started.
xvfb_pid=
display=

start_xvfb() {
  local size=$1 log=$2 d
  command -v Xvfb >/dev/null || { echo "$(basename "$0"): Xvfb is not installed (scripts/deps.sh)" >&2; return 1; }
  for d in $(seq 90 199); do
    [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] && continue
    Xvfb ":$d" -screen 0 "${size}x24" -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$d" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    if [ -e "/tmp/.X11-unix/X$d" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      display=:$d
      return 0
    fi
    # Another server took the number meanwhile: try the next one.
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  echo "$(basename "$0"): could not start Xvfb on a free display" >&2
  return 1
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=
  display=
}
