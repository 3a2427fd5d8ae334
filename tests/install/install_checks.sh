#!/usr/bin/env bash
# Checks of what `cmake --install` and `cpack -G DEB` make of a build tree.
#
#   install_checks.sh CHECK BUILD WORK APP_ID VERSION MAINTAINER ICON LICENSE SOURCE
#
# ICON is the .ico that the hicolor PNG files are made from, LICENSE the
# licence file that the package's copyright file is made from, SOURCE the
# source folder.
#
# CHECK is one of:
#   install   installs BUILD under two prefixes into DESTDIRs below WORK and
#             compares the files with the expected list, and each icon with
#             its image in ICON, enlarged by a whole number where the icon
#             has no image of that size; installs the component that only the
#             package takes and compares its files too (WORK/root holds the
#             /usr install, WORK/root-cpack that component, which the other
#             checks use)
#   validate  desktop-file-validate and appstreamcli on the installed files,
#             and the fields that the menu and the software centre rely on
#   run       the installed program's exit status and output for --version,
#             --help, a bad option and two files
#   manpage   the manual page renders without warnings, has its sections, and
#             its options are those that --help shows
#   docs      the package's copyright file (machine-readable, its licence
#             that of LICENSE), its changelog, and both compressed files as
#             gzip -9n makes them
#   deb       builds the Debian package below WORK, compares its contents with
#             the install, checks its control fields (Depends pins the
#             installed Qt's qt6-base-abi version) and runs the packaged
#             program
#   lintian   builds the Debian package below WORK and fails on any error or
#             warning of lintian's; its informational tags are shown
#   uninstall installs into a DESTDIR below WORK and removes it again with the
#             uninstall target, which must leave other files in the shared
#             folders; the removal's script on a bad or missing list
#   dist      the dist target's tarball: its name, its folder, the files of
#             the last commit and nothing else (skipped without a git work
#             tree)
#
# A check whose tools are not installed is skipped (status 77), saying which;
# install still makes the install that the other checks read.
set -euo pipefail

check=$1
build=$2
work=$3
app_id=$4
version=$5
maintainer=$6
icon_source=$7
license=$8
source_dir=$9

root=$work/root
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$check: $failures failure(s)" >&2
    exit 1
  fi
  if [ -n "$missing" ]; then
    echo "SKIP: $check needs$missing, not installed" >&2
    exit 77
  fi
  echo "$check: all checks passed"
}

# The tools of each check beyond the build's own, those not installed in $missing.
check_tools() {
  case "$1" in
    install) echo file identify convert compare ;;
    validate) echo desktop-file-validate appstreamcli ;;
    manpage) echo man col ;;
    docs) echo gzip od dpkg-parsechangelog ;;
    deb) echo cpack dpkg dpkg-deb dpkg-query file ;;
    lintian) echo cpack dpkg-deb lintian ;;
    dist) echo git tar gzip ;;
  esac
}
missing=""
for tool in $(check_tools "$check"); do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done

root_cpack=$work/root-cpack

# The files of a plain install below PREFIX, relative to the prefix: what a
# distribution packages, the manual page not compressed.
expected_files() {
  cat <<EOF | sort
bin/dremo
share/applications/$app_id.desktop
share/icons/hicolor/128x128/apps/dremo.png
share/icons/hicolor/16x16/apps/dremo.png
share/icons/hicolor/32x32/apps/dremo.png
share/icons/hicolor/48x48/apps/dremo.png
share/icons/hicolor/64x64/apps/dremo.png
share/man/man1/dremo.1
share/metainfo/$app_id.metainfo.xml
EOF
}

# The files that only the CPack package holds, below its prefix.
expected_cpack_only_files() {
  cat <<EOF | sort
share/doc/dremo/changelog.gz
share/doc/dremo/copyright
share/man/man1/dremo.1.gz
EOF
}

# An install writes BUILD/install_manifest.txt, which the uninstall target
# reads: the checks that install keep the list of the user's own install and
# put it back.
keep_manifest() {
  manifest=$build/install_manifest.txt
  saved_manifest=$work/user-install_manifest.txt
  rm -f "$saved_manifest"
  [ ! -e "$manifest" ] || cp -p "$manifest" "$saved_manifest"
  manifest_kept=1
}

manifest_kept=0
restore_manifest() {
  [ "$manifest_kept" -eq 1 ] || return 0
  if [ -e "$saved_manifest" ]; then
    mv -f "$saved_manifest" "$manifest"
  else
    rm -f "$manifest"
  fi
}

# The tools' temporary files (lintian leaves some behind) go to a folder of
# the check's own, removed at the end.
check_tmp=$work/tmp-$check
on_exit() {
  restore_manifest
  rm -rf "$check_tmp"
}

# Every file and link below DIR, relative to DIR, sorted.
files_below() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | sort)
}

# Runs the program with a private profile folder and the offscreen platform,
# at most 10 seconds. Sets $out (stdout and stderr) and $rc.
run_program() {
  local program=$1
  shift
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  set +e
  out=$(cd "$profile" && HOME=$profile XDG_CONFIG_HOME=$profile/config \
        QT_QPA_PLATFORM=offscreen timeout 10 "$program" "$@" 2>&1)
  rc=$?
  set -e
  rm -rf "$profile"
}

# The value of KEY in the [Desktop Entry] group of FILE.
desktop_value() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$2" | head -n 1
}

check_install() {
  keep_manifest
  local prefix dest
  for prefix in /usr /opt/dremo; do
    if [ "$prefix" = /usr ]; then dest=$root; else dest=$work/root-opt; fi
    rm -rf "$dest"
    if ! DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
      cat "$work/install.log" >&2
      fail "cmake --install with prefix $prefix failed"
      continue
    fi
    if ! diff -u <(expected_files) <(files_below "$dest$prefix"); then
      fail "the install below $prefix does not hold exactly the expected files (- expected, + installed)"
    fi
    local outside
    outside=$(cd "$dest" && find . \( -type f -o -type l \) -printf '/%P\n' | grep -v "^$prefix/" || true)
    [ -z "$outside" ] || fail "files installed outside the prefix $prefix: $outside"
    [ -x "$dest$prefix/bin/dremo" ] || fail "$prefix/bin/dremo is not executable"
    local page=$dest$prefix/share/man/man1/dremo.1
    [ ! -f "$page" ] || [ "$(od -An -tx1 -N2 "$page" | tr -d ' ')" != 1f8b ] ||
      fail "$prefix/share/man/man1/dremo.1 is compressed"
    [ -z "$missing" ] || continue
    local size source_size factor png index expected differ
    # theme size, the icon's image it is made from, enlargement
    while read -r size source_size factor; do
      png=$dest$prefix/share/icons/hicolor/${size}x${size}/apps/dremo.png
      [ -f "$png" ] || continue
      file -b "$png" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
        fail "$png is not a $size x $size PNG with alpha: $(file -b "$png")"
      # Pixel for pixel the icon's own image, its mask included, each pixel
      # repeated FACTOR times across and down (ImageMagick reads the .ico and
      # samples it on its own, so this does not take Qt's word).
      index=$(identify -format '%p %w %h\n' "$icon_source" |
              awk -v s="$source_size" '$2 == s && $3 == s {print $1; exit}')
      if [ -z "$index" ]; then
        fail "$icon_source has no $source_size x $source_size image"
        continue
      fi
      expected=$work/icon-$size.png
      convert "${icon_source}[$index]" -sample "$((factor * 100))%" "PNG32:$expected"
      differ=$(compare -metric AE -channel RGBA "$expected" "$png" null: 2>&1 || true)
      [ "$differ" = 0 ] ||
        fail "$png differs in $differ pixels from the icon's $source_size x $source_size image times $factor"
    done <<'EOF'
16 16 1
32 32 1
48 16 3
64 32 2
128 32 4
EOF
  done

  rm -rf "$root_cpack"
  if ! DESTDIR=$root_cpack cmake --install "$build" --prefix /usr --component cpack_only \
       >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install --component cpack_only failed"
  elif ! diff -u <(expected_cpack_only_files) <(files_below "$root_cpack/usr"); then
    fail "the package's own component does not hold exactly the expected files (- expected, + installed)"
  fi
}

check_validate() {
  local desktop=$root/usr/share/applications/$app_id.desktop
  local metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
  appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
  # validate-tree also checks that the launchable desktop entry is there.
  appstreamcli validate-tree --no-net "$root/usr" || fail "appstreamcli validate-tree rejects the install"

  local key want got
  while read -r key want; do
    got=$(desktop_value "$key" "$desktop")
    [ "$got" = "$want" ] || fail "$key in the desktop entry is '$got', not '$want'"
  done <<'EOF'
Type Application
Name dremo
Exec dremo %f
Icon dremo
Terminal false
EOF
  [ -n "$(desktop_value Comment "$desktop")" ] || fail "the desktop entry has no Comment"
  case ";$(desktop_value Categories "$desktop")" in
    *";Utility;"*) ;;
    *) fail "the desktop entry is not in the Utility category" ;;
  esac
  local icon
  icon=$(desktop_value Icon "$desktop")
  for size in 16 32 48 64 128; do
    [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] ||
      fail "Icon=$icon has no hicolor ${size}x${size} file"
  done

  local xml
  xml=$(tr -s ' \n' ' ' <"$metainfo")
  local pattern
  for pattern in \
    "<id>$app_id</id>" \
    "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "<release version=\"$version\"" \
    "<binary>dremo</binary>" \
    "<icon type=\"stock\">$icon</icon>" \
    "<content_rating type=\"oars-1.1\"/>"; do
    case "$xml" in
      *"$pattern"*) ;;
      *) fail "the metainfo lacks $pattern" ;;
    esac
  done
}

check_run() {
  local program=$root/usr/bin/dremo
  [ -x "$program" ] || { fail "$program is not installed"; return; }

  # The command lines that end before any window opens (a file that cannot
  # be opened is told in a message box, which the end-to-end tests answer).
  # arguments (blank-separated) | exit status | text the output holds
  local cases=(
    "--version|0|dremo $version"
    "-v|0|dremo $version"
    "--help|0|--version"
    "-h|0|--help"
    "--no-such-option|2|no-such-option"
    "one.dre two.dre|2|only one file"
  )
  local entry args want_rc want_text
  for entry in "${cases[@]}"; do
    IFS='|' read -r args want_rc want_text <<<"$entry"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    run_program "$program" $args
    if [ "$rc" -ne "$want_rc" ]; then
      fail "dremo $args exits with $rc, not $want_rc; output: $out"
    elif [[ "$out" != *"$want_text"* ]]; then
      fail "the output of dremo $args does not show '$want_text': $out"
    fi
  done
}

check_manpage() {
  local page=$root/usr/share/man/man1/dremo.1
  [ -f "$page" ] || { fail "$page is not installed"; return; }
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
             man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"

  local text
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
  local section
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
    grep -qx "$section" <<<"$text" || fail "the manual page has no $section section"
  done
  for section in "dremo [FILE]" "dremo --help" "dremo --version" \
                 "Local AppWizard-Generated Applications/dremo.conf" "dremo $version"; do
    grep -qF -- "$section" <<<"$text" || fail "the manual page does not show '$section'"
  done

  # The options that --help lists and those that OPTIONS describes (its
  # tags, the lines that begin with a dash) are the same.
  local program=$root/usr/bin/dremo
  [ -x "$program" ] || { fail "$program is not installed"; return; }
  run_program "$program" --help
  local listed documented
  listed=$(sed -n '/^Options:$/,/^$/p' <<<"$out" | grep -E '^ +-' |
           grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | tr -d ' ,' | sort -u)
  [ -n "$listed" ] || fail "dremo --help lists no option: $out"
  documented=$(sed -n '/^OPTIONS$/,/^[A-Z][A-Z ]*$/p' <<<"$text" | grep -E '^ {7}-' |
               grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | tr -d ' ,' | sort -u)
  diff -u <(echo "$listed") <(echo "$documented") ||
    fail "the options of dremo --help (-) and of the manual page's OPTIONS (+) differ"
}

# Builds the package below DIR; sets $deb, or fails and sets it empty. A
# builder with a tight umask still makes a package whose folders all can read.
make_deb() {
  local out_dir=$1
  deb=
  rm -rf "$out_dir"
  mkdir -p "$out_dir"
  if ! (umask 077 && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out_dir" >"$out_dir/cpack.log" 2>&1); then
    cat "$out_dir/cpack.log" >&2
    fail "cpack -G DEB failed"
    return
  fi
  local debs=("$out_dir"/*.deb)
  [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { fail "cpack made no single .deb: ${debs[*]}"; return; }
  deb=${debs[0]}
}

# FILE is compressed as gzip -9n does it: no file name and no time in the
# header, and the mark of the best compression.
check_gzip_9n() {
  local file=$1
  gzip -t "$file" 2>/dev/null || { fail "$file is not a sound gzip file"; return; }
  # bytes: magic (2), method, flags, time (4), extra flags (2 = best)
  local header
  header=$(od -An -tx1 -N9 "$file" | tr -d ' \n')
  [ "$header" = 1f8b08000000000002 ] ||
    fail "$file was not compressed as gzip -9n does (header $header, want 1f8b08000000000002)"
}

check_docs() {
  local doc=$root_cpack/usr/share/doc/dremo
  local copyright=$doc/copyright changelog=$doc/changelog.gz
  [ -f "$copyright" ] || { fail "$copyright is not installed"; return; }
  [ -f "$changelog" ] || { fail "$changelog is not installed"; return; }
  check_gzip_9n "$changelog"
  check_gzip_9n "$root_cpack/usr/share/man/man1/dremo.1.gz"
  # The compressed page is the page that a plain install leaves as it is.
  cmp -s <(gzip -dc "$root_cpack/usr/share/man/man1/dremo.1.gz") "$root/usr/share/man/man1/dremo.1" ||
    fail "the package's compressed manual page is not the installed one"

  # The machine-readable format, one Files paragraph for everything, and the
  # licence's text exactly that of LICENSE.
  [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file does not begin with the format's Format line"
  local holder
  holder=$(sed -n 's/^Copyright (c) //p' "$license")
  [ -n "$holder" ] || fail "$license has no 'Copyright (c)' line"
  grep -qx "Files: \*" "$copyright" || fail "the copyright file has no 'Files: *' paragraph"
  grep -qxF "Copyright: $holder" "$copyright" || fail "the copyright file does not name '$holder'"
  grep -qx "License: Expat" "$copyright" || fail "the copyright file does not give the Expat (MIT) licence"
  # The text is the indented paragraph under the standalone "License: Expat".
  local packaged_text licence_text
  packaged_text=$(awk '/^License: Expat$/ {seen++; next} seen == 2 && /^ / {print}' "$copyright" |
                  sed 's/^ \.$//; s/^ //')
  licence_text=$(sed '1,/^Copyright (c) /d' "$license" | sed '/./,$!d')
  diff -u <(echo "$licence_text") <(echo "$packaged_text") ||
    fail "the licence text of the copyright file differs from LICENSE (- LICENSE, + copyright)"

  # The changelog in Debian's format: this version, by the package's maintainer.
  local plain=$work/changelog
  gzip -dc "$changelog" >"$plain"
  local field want got
  while IFS='|' read -r field want; do
    got=$(dpkg-parsechangelog -l "$plain" -S "$field" 2>&1)
    [ "$got" = "$want" ] || fail "$field of the changelog is '$got', not '$want'"
  done <<EOF
Source|dremo
Version|$version
Maintainer|$maintainer
EOF
}

check_lintian() {
  command -v lintian >/dev/null || { fail "lintian is not installed (scripts/deps.sh installs it)"; return; }
  make_deb "$work/lintian"
  [ -n "$deb" ] || return
  local report rc
  set +e
  report=$(lintian --pedantic --display-info --fail-on none "$deb" 2>&1)
  rc=$?
  set -e
  echo "$report"
  [ "$rc" -eq 0 ] || fail "lintian could not check the package (exit status $rc)"
  local bad
  bad=$(grep -E '^[EW]: ' <<<"$report" || true)
  [ -z "$bad" ] || fail "lintian reports errors or warnings: $bad"
}

# The entries of the package's relation field FIELD (Depends, Recommends),
# one a line.
relation_entries() {
  dpkg-deb -f "$deb" "$1" | tr ',' '\n' | sed 's/^ *//; s/ *$//'
}

# The version of qt6-base-abi that the installed Qt provides: one line per
# version that installed packages provide.
installed_qt_abi() {
  dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' | awk -F'|' '$1 ~ /^ii/ {print $2}' |
    grep -oE '(^|, )qt6-base-abi \(= [^)]+\)' | sed 's/.*(= //; s/)$//' | sort -u
}

# The package is tied to the Qt it was built against, and recommends what
# dpkg-shlibdeps cannot see.
check_relations() {
  local abi pins
  abi=$(installed_qt_abi)
  if [ -z "$abi" ] || [ "$(wc -l <<<"$abi")" -ne 1 ]; then
    fail "the installed packages provide not one qt6-base-abi version but '$abi'"
  else
    pins=$(relation_entries Depends | grep -E '^qt6-base-abi( |$)' || true)
    [ "$pins" = "qt6-base-abi (= $abi)" ] ||
      fail "Depends pins '$pins', not 'qt6-base-abi (= $abi)' of the installed Qt: $(dpkg-deb -f "$deb" Depends)"
  fi
  local recommended
  for recommended in libcanberra0 sound-theme-freedesktop qt6-wayland; do
    relation_entries Recommends | grep -qx "$recommended" ||
      fail "Recommends does not name $recommended: '$(dpkg-deb -f "$deb" Recommends)'"
  done
}

check_deb() {
  make_deb "$work/deb"
  [ -n "$deb" ] || return
  local arch
  arch=$(dpkg --print-architecture)
  [ "$(basename "$deb")" = "dremo_${version}_$arch.deb" ] ||
    fail "the package file is $(basename "$deb"), not dremo_${version}_$arch.deb"

  # The files of the install under /usr, the manual page compressed, and the
  # package's own copyright file and changelog; nothing but folders beside
  # them.
  if ! diff -u <({ files_below "$root" | grep -vx 'usr/share/man/man1/dremo\.1'
                   files_below "$root_cpack"; } | sort) \
       <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort); then
    fail "the package's files differ from the install's (- installed, + packaged)"
  fi

  local field want got
  while IFS='|' read -r field want; do
    got=$(dpkg-deb -f "$deb" "$field")
    [ "$got" = "$want" ] || fail "$field of the package is '$got', not '$want'"
  done <<EOF
Package|dremo
Version|$version
Section|utils
Architecture|$arch
Maintainer|$maintainer
EOF
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  local lib
  for lib in libc6 libqt6widgets6; do
    grep -qE "(^|, )$lib( \(|,|$)" <<<"$depends" || fail "Depends does not name $lib: '$depends'"
  done
  check_relations
  [ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ] || fail "the package has no long description"

  # The packaged program itself: stripped, and it starts.
  local tree=$work/deb/tree
  dpkg-deb -x "$deb" "$tree"
  file -b "$tree/usr/bin/dremo" | grep -q ', stripped' || fail "the packaged program is not stripped"
  run_program "$tree/usr/bin/dremo" --version
  [ "$rc" -eq 0 ] && [[ "$out" == *"$version"* ]] ||
    fail "the packaged dremo --version exits with $rc: $out"
  local bad_modes
  bad_modes=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" {print $1, $6}')
  [ -z "$bad_modes" ] || fail "packaged files with unusual modes: $bad_modes"
  bad_modes=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {print $1, $6}')
  [ -z "$bad_modes" ] || fail "packaged folders that are not 0755: $bad_modes"
  [ "$(dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/dremo" {print $1}')" = "-rwxr-xr-x" ] ||
    fail "the packaged program is not mode 0755"
}

# Installs into a DESTDIR and removes the install with the uninstall target,
# beside files of others in the same folders; then the removal's script on a
# list it must refuse and on no list at all.
check_uninstall() {
  keep_manifest
  local dest=$work/root-uninstall
  rm -rf "$dest"
  if ! DESTDIR=$dest cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install failed"
    return
  fi
  local removed others f
  removed=$(($(files_below "$dest" | wc -l) - 1))
  others="usr/bin/other usr/share/applications/other.desktop usr/share/icons/hicolor/16x16/apps/other.png"
  for f in $others; do echo other >"$dest/$f"; done
  # An installed file that is gone already is passed over.
  rm "$dest/usr/share/icons/hicolor/32x32/apps/dremo.png"
  local log=$work/uninstall.log
  if ! DESTDIR=$dest cmake --build "$build" --target uninstall >"$log" 2>&1; then
    cat "$log" >&2
    fail "the uninstall target failed"
  fi
  diff -u <(tr ' ' '\n' <<<"$others" | sort) <(files_below "$dest") ||
    fail "after the uninstall the DESTDIR holds other files than those of others (- expected, + left)"
  grep -q "Already gone: $dest/usr/share/icons/hicolor/32x32/apps/dremo.png" "$log" ||
    fail "the uninstall does not name the file that was gone already: $(cat "$log")"
  grep -q "$removed file(s) removed" "$log" ||
    fail "the uninstall does not count the $removed files it removed: $(cat "$log")"

  # list | its second line (the first is a file that must stay) | the message
  local cases=(
    "relative|usr/bin/dremo|is not an absolute path; nothing was removed"
    "missing||there is nothing to uninstall"
  )
  local entry name line message list out rc
  for entry in "${cases[@]}"; do
    IFS='|' read -r name line message <<<"$entry"
    list=$work/manifest-$name.txt
    rm -f "$list"
    echo other >"$dest/kept"
    [ "$name" = missing ] || printf '%s\n%s\n' "$dest/kept" "$line" >"$list"
    set +e
    out=$(cmake -DMANIFEST="$list" -P "$source_dir/packaging/Uninstall.cmake" 2>&1)
    rc=$?
    set -e
    [ "$rc" -ne 0 ] || fail "the uninstall of the $name list succeeds: $out"
    [[ "$out" == *"$message"* ]] || fail "the uninstall of the $name list does not say '$message': $out"
    [ -e "$dest/kept" ] || fail "the uninstall of the $name list removed a file"
  done
}

# The release tarball from the dist target: BUILD/dremo-VERSION.tar.gz, all
# below dremo-VERSION/, exactly the files of the last commit.
check_dist() {
  local top
  top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null || true)
  if [ -z "$top" ] || [ "$(realpath "$top")" != "$(realpath "$source_dir")" ]; then
    echo "SKIP: $source_dir is not a git work tree (a release tarball?): the tarball is made from git"
    exit 77
  fi
  local tarball=$build/dremo-$version.tar.gz
  rm -f "$tarball"
  if ! cmake --build "$build" --target dist >"$work/dist.log" 2>&1; then
    cat "$work/dist.log" >&2
    fail "the dist target failed"
    return
  fi
  [ -f "$tarball" ] || { fail "the dist target made no $tarball: $(cat "$work/dist.log")"; return; }
  gzip -t "$tarball" || fail "$tarball is not a sound gzip file"
  local outside
  outside=$(tar -tzf "$tarball" | grep -v "^dremo-$version/" || true)
  [ -z "$outside" ] || fail "the tarball holds files outside dremo-$version/: $outside"
  diff -u <(git -C "$source_dir" ls-tree -r --name-only HEAD | sort) \
          <(tar -tzf "$tarball" | grep -v '/$' | sed "s|^dremo-$version/||" | sort) ||
    fail "the tarball's files differ from the last commit's (- commit, + tarball)"
  tar -xzOf "$tarball" "dremo-$version/CMakeLists.txt" | grep -q "^project(dremo VERSION $version " ||
    fail "the tarball's CMakeLists.txt does not give the version $version of its name"
  # The same commit gives the same bytes.
  local first
  first=$(sha256sum <"$tarball")
  cmake --build "$build" --target dist >"$work/dist.log" 2>&1 || fail "the second dist run failed"
  [ "$(sha256sum <"$tarball")" = "$first" ] || fail "two dist runs of one commit gave two tarballs"
}

mkdir -p "$work"
rm -rf "$check_tmp"
mkdir -p "$check_tmp"
export TMPDIR=$check_tmp
trap on_exit EXIT
[ -z "$missing" ] || [ "$check" = install ] || finish
case "$check" in
  install) check_install ;;
  validate) check_validate ;;
  run) check_run ;;
  manpage) check_manpage ;;
  docs) check_docs ;;
  deb) check_deb ;;
  lintian) check_lintian ;;
  uninstall) check_uninstall ;;
  dist) check_dist ;;
  *) echo "unknown check $check" >&2; exit 2 ;;
esac
finish
