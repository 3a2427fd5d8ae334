#!/usr/bin/env bash
# Builds the Debian package twice from the same commit, in two folders of
# different names and depths (the second in another time zone), and checks
# that the two .deb files are the same byte for byte and that the files in it
# carry the time of that commit.
#
#   reproducible.sh SOURCE WORK
#
# SOURCE is a git work tree: each build is a fresh clone of its last commit,
# its tracked files only (commit first what you want tested). Sources that are
# not the top of a git work tree (a release tarball, as a distribution builds
# it) skip the test with status 77: they hold their own build and output
# folders, and which of their files are sources nothing says. Only the program
# and the package are built (no tests, no benchmarks).
set -euo pipefail

source_dir=$1
work=$2
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6

# SOURCE_DATE_EPOCH unset, as for a user's build: the configure step finds it.
unset SOURCE_DATE_EPOCH
# The umask is part of the build's environment, like the compiler: cpack
# gives the package's members (not its files) modes by it.
umask 022

if ! command -v git >/dev/null; then
  echo "SKIP: git is not installed; the builds are clones of the last commit"
  exit 77
fi
top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null || true)
if [ -z "$top" ] || [ "$(realpath "$top")" != "$(realpath "$source_dir")" ]; then
  echo "SKIP: $source_dir is not the top of a git work tree (a release tarball?);" \
       "the builds are clones of its last commit"
  exit 77
fi
# Both builds take this commit, even if another one is made meanwhile.
commit=$(git -C "$source_dir" rev-parse HEAD)

rm -rf "$work"
mkdir -p "$work"

# Puts the sources into DIR: a clone of the last commit.
lay_sources() {
  local dir=$1
  mkdir -p "$(dirname "$dir")"
  git clone --quiet --no-hardlinks --no-checkout "$source_dir" "$dir"
  git -C "$dir" checkout --quiet "$commit"
}

# Configures, builds and packs the sources in DIR; the .deb lands in DIR/out.
build_package() {
  local dir=$1
  cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUILD_TESTING=OFF -DDREMO_BUILD_BENCH=OFF >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log" >&2; echo "FAIL: configure in $dir" >&2; exit 1; }
  cmake --build "$dir/build" -j "$jobs" >"$dir.build.log" 2>&1 ||
    { tail -n 40 "$dir.build.log" >&2; echo "FAIL: build in $dir" >&2; exit 1; }
  cpack --config "$dir/build/CPackConfig.cmake" -G DEB -B "$dir/out" >"$dir.cpack.log" 2>&1 ||
    { cat "$dir.cpack.log" >&2; echo "FAIL: cpack in $dir" >&2; exit 1; }
}

# Unpacks DEB into DIR: its ar members, and the control and data trees.
unpack() {
  local deb=$1 dir=$2
  mkdir -p "$dir/control" "$dir/data"
  (cd "$dir" && ar x "$deb")
  tar -xf "$dir"/control.tar.* -C "$dir/control"
  tar -xf "$dir"/data.tar.* -C "$dir/data"
}

# Says where two packages differ: members, listings, files.
explain_difference() {
  local a=$1 b=$2
  unpack "$a" "$work/unpacked-a"
  unpack "$b" "$work/unpacked-b"
  diff <(ar tv "$a") <(ar tv "$b") >&2 || true
  diff <(TZ=UTC tar -tvf "$work"/unpacked-a/data.tar.* --full-time) \
       <(TZ=UTC tar -tvf "$work"/unpacked-b/data.tar.* --full-time) >&2 || true
  diff -r "$work/unpacked-a/control" "$work/unpacked-b/control" >&2 || true
  diff -rq "$work/unpacked-a/data" "$work/unpacked-b/data" >&2 || true
}

first=$work/a/dremo
second=$work/second-build/in/a/deeper/folder/dremo
lay_sources "$first"
build_package "$first"
# The second build runs in another time zone.
(
  export TZ=Pacific/Auckland
  lay_sources "$second"
  build_package "$second"
)

debs_a=("$first"/out/*.deb)
debs_b=("$second"/out/*.deb)
[ -f "${debs_a[0]}" ] && [ -f "${debs_b[0]}" ] || { echo "FAIL: no package was made" >&2; exit 1; }
failures=0
if ! cmp -s "${debs_a[0]}" "${debs_b[0]}"; then
  echo "FAIL: the two packages differ (first build: -, second: +):" >&2
  explain_difference "${debs_a[0]}" "${debs_b[0]}"
  failures=$((failures + 1))
fi

# Every file and folder in the package carries the commit's time, whenever
# the build ran.
want=$(git -C "$first" log -1 --format=%ct)
unpack "${debs_a[0]}" "$work/times"
stray=$(TZ=UTC tar -tvf "$work"/times/data.tar.* --full-time | awk '{print $4 "T" $5 "Z", $6}' |
        while read -r stamp name; do
          [ "$(date -u -d "$stamp" +%s)" = "$want" ] || echo "$stamp $name"
        done)
if [ -n "$stray" ]; then
  echo "FAIL: files in the package whose time is not $(date -u -d "@$want" +%FT%TZ):" >&2
  echo "$stray" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "the builds are kept below $work" >&2
  exit 1
fi
summary="$(basename "${debs_a[0]}") (sha256 $(sha256sum <"${debs_a[0]}" | cut -c1-16)...)"
rm -rf "$work"
echo "reproducible: two builds in two folders gave the same $summary," \
     "file times $(date -u -d "@$want" +%FT%TZ)"
