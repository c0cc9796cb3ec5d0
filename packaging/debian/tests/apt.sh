#!/usr/bin/env bash
# apt.sh PACKAGES VERSION ARCH
# Each binary package in PACKAGES as apt installs it alone, with only the packages of this
# source it depends on: apt resolves it (simulated, against this system's package lists),
# and what it pulls in all, by Depends and Pre-Depends, is no more than it needs: the runner
# and the data no Qt, the Widgets program no Qt Quick or QML.
set -u
dir=$1 version=$2 arch=$3
source "$(dirname "$0")/common.sh"
ours="sorvanel-data sorvanel-trace sorvanel qml6-module-sorvanel libsorvanel-dev"
# PACKAGE: the packages of this source it depends on, itself first.
with_ours() {
  local package=$1
  echo "$package"
  dpkg-deb -f "$(deb "$package")" Depends | tr ',' '\n' | sed -E 's/^ *//; s/ .*//' | while read -r name; do
    [[ " $ours " == *" $name "* ]] && with_ours "$name"
  done
}

# PACKAGE FORBIDDEN: no package whose name matches FORBIDDEN comes with it.
while read -r package forbidden; do
  debs=()
  for name in $(with_ours "$package" | sort -u); do debs+=("$(deb "$name")"); done
  said=$(apt-get install --simulate --no-install-recommends -o Debug::NoLocking=1 "${debs[@]}" 2>&1)
  [ $? -eq 0 ] || fail "apt cannot install $package alone: $said"
  # Every package its Depends pull in, recursively, as apt's cache knows them.
  direct=$(for deb in "${debs[@]}"; do dpkg-deb -f "$deb" Depends Pre-Depends; done |
           sed -E 's/^[A-Za-z-]+: //' | tr ',|' '\n\n' | sed -E 's/^ *//; s/[ :].*//' | grep -v '^$' | sort -u |
           grep -vxF -f <(tr ' ' '\n' <<<"$ours"))
  closure=$( ([ -z "$direct" ] || apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
                --no-replaces --no-enhances $direct) | sed -nE 's/^([^ <][^ :]*)(:.*)?$/\1/p' | sort -u)
  [ -z "$direct" ] || [ -n "$closure" ] || fail "apt knows nothing of what $package depends on: $direct"
  pulled=$(grep -E -- "$forbidden" <<<"$closure" | tr '\n' ' ')
  [ -z "$pulled" ] || fail "installing $package pulls in $pulled"
  echo "$package: $(grep -c . <<<"$closure") packages besides this source's"
done <<EOF2
sorvanel-data ^(libqt6|qt6-|qml6-|libx11|libgl)
sorvanel-trace ^(libqt6|qt6-|qml6-|libx11|libgl)
sorvanel ^(libqt6quick|libqt6qml|qml6-)
qml6-module-sorvanel ^$
libsorvanel-dev ^(libqt6|qt6-|qml6-)
EOF2

if [ "$failures" -ne 0 ]; then
  echo "$failures of the packages' installs failed"
  exit 1
fi
echo "apt installs each package alone, and it pulls in no more than it needs"
