#!/usr/bin/env bash
# The pin of Qt's binary interface (packaging/QtAbiDependency.cmake) where the
# build does not use Debian's own Qt, and where dpkg-query gives what other
# systems may give. The real case, this machine's Qt, is checked on the
# package itself by install_checks.sh deb.
#
#   qt_abi_dependency.sh MODULE WORK
set -euo pipefail

module=$1
work=$2
cmake=$(command -v cmake)
failures=0

rm -rf "$work"
mkdir -p "$work/no-dpkg" "$work/fake"
# Says that every path is libqt6core6's, whose Provides field is $FAKE_PROVIDES.
cat >"$work/fake/dpkg-query" <<'EOF'
#!/bin/sh
case "$1" in
  -S) echo "libqt6core6:amd64: $2" ;;
  -W) printf '%s' "$FAKE_PROVIDES" ;;
  *) exit 2 ;;
esac
EOF
chmod +x "$work/fake/dpkg-query"
cat >"$work/driver.cmake" <<EOF
include($module)
dremo_qt_abi_dependency("\${LIBRARY}" dependency)
message("dependency=[\${dependency}]")
EOF
# A library that no package owns, as in a Qt built or unpacked by hand.
own_library=$work/libQt6Core.so.6.9.1
touch "$own_library"

# case | PATH | Provides of the fake | the dependency
cases=(
  "no dpkg-query|$work/no-dpkg||"
  "a library of no package|$PATH||"
  "Provides among others|$work/fake|qt6-base-abi-extra (= 1), qt6-base-abi (= 6.9.1), x (= 2)|qt6-base-abi (= 6.9.1)"
  "no qt6-base-abi provided|$work/fake|qt6-base-abi-extra (= 1)|"
  "empty Provides|$work/fake||"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name path provides want <<<"$entry"
  set +e
  out=$(env PATH="$path" FAKE_PROVIDES="$provides" \
        "$cmake" -DLIBRARY="$own_library" -P "$work/driver.cmake" 2>&1)
  rc=$?
  set -e
  got=$(sed -n 's/^dependency=\[\(.*\)\]$/\1/p' <<<"$out")
  if [ "$rc" -ne 0 ] || [ "$got" != "$want" ]; then
    echo "FAIL: $name: dependency '$got' (exit status $rc), not '$want'; output: $out" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "qt_abi_dependency: $failures failure(s)" >&2; exit 1; }
echo "qt_abi_dependency: all checks passed"
