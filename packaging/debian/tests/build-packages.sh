#!/usr/bin/env bash
# build-packages.sh SOURCE OUT JOBS
# Makes the Debian packages afresh into OUT as a Debian maintainer does: the sources exported
# into OUT/sorvanel (the files git knows of, as they are in the working tree; without git the
# tree less its build folder), then dpkg-buildpackage -us -uc there, which writes the source
# package and the binary packages beside it. No package of an earlier run stands in for one
# this run failed to make. The build's output is in OUT/build.log.
set -eu
source=$1 out=$2 jobs=$3
rm -rf "$out"
mkdir -p "$out/sorvanel"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard --deduplicate |
     while IFS= read -r -d '' file; do [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"; done |
     tar --null -T - -cf -) | tar -xf - -C "$out/sorvanel"
else
  tar -C "$source" --exclude=./build --exclude-vcs -cf - . | tar -xf - -C "$out/sorvanel"
fi
cd "$out/sorvanel"
if ! DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log"
  echo "dpkg-buildpackage failed: $out/build.log"
  exit 1
fi
ls "$out"/*.deb
