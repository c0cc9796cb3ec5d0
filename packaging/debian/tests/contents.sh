#!/usr/bin/env bash
# contents.sh PACKAGES VERSION ARCH MULTIARCH EXAMPLES [MAN_PAGE...]
# What apt and dpkg see of the packages in PACKAGES: their control fields, the dependencies
# dpkg-shlibdeps found and those written by hand (the runner with no Qt), the files each one
# holds and must not hold, each file in one package only, the copyright and README in each
# package's documentation, and ELF files without the compilers' notes.
set -u
dir=$1 version=$2 arch=$3 multiarch=$4 examples=$5
shift 5
source "$(dirname "$0")/common.sh"
packages="sorvanel-data sorvanel-trace sorvanel qml6-module-sorvanel libsorvanel-dev"
for package in $packages; do [ -f "$(deb "$package")" ] || { echo "no package $(deb "$package")"; exit 1; }; done
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
# The names in a relation field, one a line, without versions or alternatives.
names() { field "$1" "$2" | tr ',' '\n' | sed -E 's/^ *//; s/ *[(|].*//' | grep -v '^$'; }

for package in $packages; do
  [ "$(field "$package" Package)" = "$package" ] || fail "$package: Package is $(field "$package" Package)"
  [ "$(field "$package" Version)" = "$version" ] || fail "$package: Version is $(field "$package" Version), not $version"
done
[ "$(field sorvanel-data Architecture)" = all ] || fail "sorvanel-data is not Architecture: all"

# PACKAGE FIELD +NAME or -PATTERN: the field names NAME, or nothing matching PATTERN.
while read -r package name want; do
  got=$(names "$package" "$name")
  case $want in
    +*) grep -qx -- "${want#+}" <<<"$got" || fail "$package: $name has no ${want#+}: $(field "$package" "$name")" ;;
    -*) ! grep -qE -- "${want#-}" <<<"$got" || fail "$package: $name names ${want#-}: $(field "$package" "$name")" ;;
  esac
done <<EOF2
sorvanel-trace Depends +sorvanel-data
sorvanel-trace Depends +libc6
sorvanel-trace Depends +libstdc++6
sorvanel-trace Depends -^(libqt6|qt6-|qml6-)
sorvanel-trace Recommends -.
sorvanel Depends +sorvanel-data
sorvanel Depends +libqt6widgets6
sorvanel Depends +libqt6svg6
sorvanel Depends -^(libqt6quick|libqt6qml|qml6-)
sorvanel Recommends +qt6-wayland
sorvanel Recommends +fonts-dejavu-core
qml6-module-sorvanel Depends +sorvanel-data
qml6-module-sorvanel Depends +libqt6quick6
qml6-module-sorvanel Depends +qml6-module-qtquick
qml6-module-sorvanel Recommends +qt6-wayland
qml6-module-sorvanel Recommends +fonts-dejavu-core
libsorvanel-dev Depends -^(libqt6|qt6-|qml6-|sorvanel)
libsorvanel-dev Recommends +qt6-base-dev
libsorvanel-dev Recommends +qt6-svg-dev
libsorvanel-dev Recommends +qt6-declarative-dev
libsorvanel-dev Recommends +qml6-module-sorvanel
EOF2

list() { dpkg-deb -c "$1" | awk '{ name = $6; for (i = 7; i <= NF; i++) name = name " " $i; print name }'; }
declare -A files
for package in $packages; do files[$package]=$(list "$(deb "$package")"); done
has() { grep -qxF -- "$2" <<<"${files[$1]}" || fail "$1: no $2"; }

has sorvanel-data ./usr/share/sorvanel/tree/Sorvanel/Sorvanel.ini
has sorvanel-data ./usr/share/sorvanel/tree/Language/Sorvanel.lang
has sorvanel-data ./usr/share/sorvanel/tree/Standard/service_1024.bmp
has sorvanel-trace ./usr/bin/sorvanel-trace
has sorvanel-trace "./usr/share/sorvanel/assets/tree -> ../tree"
has sorvanel-trace ./usr/share/sorvanel/examples/tree/Sorvanel/Sorvanel.ini
for scenario in "$examples"/*.scenario; do
  name=$(basename "$scenario" .scenario)
  has sorvanel-trace "./usr/share/sorvanel/examples/$name.scenario"
  has sorvanel-trace "./usr/share/sorvanel/examples/$name.expected.jsonl"
done
lib=./usr/lib/$multiarch
for file in libsorvanel_core.a libsorvanel_hosts.a cmake/Sorvanel/SorvanelConfig.cmake cmake/Sorvanel/SorvanelConfigVersion.cmake \
            cmake/Sorvanel/SorvanelTargets.cmake pkgconfig/sorvanel.pc pkgconfig/sorvanel-core.pc pkgconfig/sorvanel-hosts.pc; do
  has libsorvanel-dev "$lib/$file"
done
for header in module.h panel/sorvanel.h platform/platform.h host/services.h hosts/file_tree.h hosts/tree_host_service.h; do
  has libsorvanel-dev "./usr/include/sorvanel/$header"
done
has sorvanel ./usr/bin/sorvanel
has qml6-module-sorvanel ./usr/bin/sorvanel-quick
for file in qmldir sorvanel_quick.qmltypes libsorvanel_quickplugin.so FooterBar.qml HeaderBar.qml Heading.qml; do
  has qml6-module-sorvanel "$lib/qt6/qml/Sorvanel/$file"
done
has qml6-module-sorvanel "$lib/sorvanel/quick/libsorvanel_quick.so"
for file in libsorvanel_qt.a cmake/Sorvanel/SorvanelQtTargets.cmake cmake/Sorvanel/SorvanelQuickTargets.cmake \
            pkgconfig/sorvanel-qt.pc pkgconfig/sorvanel-quick.pc; do
  has libsorvanel-dev "$lib/$file"
done
has libsorvanel-dev ./usr/include/sorvanel/qt/panel_widget.h
has libsorvanel-dev ./usr/include/sorvanel/quick/panel_item.h

for page in "$@"; do
  case $page in
    sorvanel-trace) owner=sorvanel-trace ;;
    sorvanel) owner=sorvanel ;;
    *) owner=qml6-module-sorvanel ;;
  esac
  has "$owner" "./usr/share/man/man1/$page.1.gz"
done

for package in $packages; do
  for doc in copyright changelog.gz README.md.gz; do has "$package" "./usr/share/doc/$package/$doc"; done
  copyright=$(dpkg-deb --fsys-tarfile "$(deb "$package")" | tar -xO "./usr/share/doc/$package/copyright")
  [ "$(head -n 1 <<<"$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "$package: the copyright file is not in the machine-readable format"
  grep -qx "License: Expat" <<<"$copyright" && grep -q "Permission is hereby granted, free of charge" <<<"$copyright" &&
    grep -q "MIT" <<<"$copyright" || fail "$package: the copyright file does not give the MIT licence"
  ! grep -qi "all rights reserved" <<<"$copyright" || fail "$package: the copyright file reserves all rights"
  # Everything under /usr; nothing of the build or the checkout.
  while read -r path; do fail "$package: a file outside /usr: $path"; done < <(grep -vE '^\./(usr/.*)?$' <<<"${files[$package]}")
  while read -r path; do fail "$package: a file of the checkout or the build: $path"; done < <(
    grep -E '/\.git|CMakeCache|\.o$|/build/' <<<"${files[$package]}")
done
# Each file in one package only.
for package in $packages; do grep -v '/$' <<<"${files[$package]}"; done | sort | uniq -d |
  while read -r path; do echo "a file in two packages: $path"; done >"$dir/twice.txt"
[ ! -s "$dir/twice.txt" ] || fail "$(cat "$dir/twice.txt")"

# dh_strip removes the compilers' notes from every ELF file.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
unpack "$root" $packages
while IFS= read -r -d '' file; do
  if [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || [[ $file == *.a ]]; then
    ! readelf -S -W "$file" 2>/dev/null | grep -qE ' \.comment ' || fail "${file#"$root"} keeps its .comment section"
  fi
done < <(find "$root" -type f -print0)

if [ "$failures" -ne 0 ]; then
  echo "$failures of the packages' checks failed"
  exit 1
fi
echo "the packages hold what they should, and depend on what they need"
