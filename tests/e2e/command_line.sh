#!/bin/bash
# The command line the Linux way, with no display at all: --help and
# --version answer on standard output with status 0; an unknown option or a
# second file gives a usage on standard error and status 2.
# Usage: command_line.sh DREMO
DREMO=$1
set -u
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

run() {  # run ARGS...: sets status, out, err
  "$DREMO" "$@" >"$tmp/out" 2>"$tmp/err"
  status=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
}

for opt in --help -h; do
  run "$opt"
  [ "$status" -eq 0 ] || fail "$opt: status $status ($err)"
  grep -q '^Usage: .*dremo \[options\] \[FILE\]$' "$tmp/out" || fail "$opt: no usage line in: $out"
  grep -q -- '--version' "$tmp/out" || fail "$opt: --version is not listed"
  grep -q -- '-platform' "$tmp/out" && fail "$opt: Qt's own options are listed"
done

for opt in --version -v; do
  run "$opt"
  [ "$status" -eq 0 ] || fail "$opt: status $status ($err)"
  [ "$out" = $'dremo 1.0.0.1\ndremo Application' ] || fail "$opt: printed '$out'"
done

for args in "--bogus" "-x" "--help=yes" "one two"; do
  # shellcheck disable=SC2086  # the cases are word lists
  run $args
  [ "$status" -eq 2 ] || fail "'$args': status $status, not 2"
  [ -z "$out" ] || fail "'$args': wrote to standard output: $out"
  grep -q "^Usage: dremo \[options\] \[FILE\]$" "$tmp/err" || fail "'$args': no usage on standard error: $err"
  [ "$(head -n 1 "$tmp/err" | cut -c1-7)" = "dremo: " ] || fail "'$args': the error does not begin with 'dremo: ': $err"
done
run ""
[ "$status" -eq 2 ] || fail "an empty file name: status $status, not 2"
grep -q "^dremo: the file name is empty$" "$tmp/err" || fail "an empty file name: $err"
echo "PASS"
