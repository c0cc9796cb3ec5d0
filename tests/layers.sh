#!/usr/bin/env bash
# layers.sh SOURCE_DIR
# Checks which folder may include which: the core only itself; the host library the
# core; each platform the core, the host library and itself; the programs, tests and
# measures anything but the Windows platform, which only its own build compiles. The
# Quick platform builds on the Qt one; its launcher and the Qt platforms' tests are programs and tests.
set -u
top=$1
core="automation errors geometry host ini panel platform"
allowed() {
  case $1 in
    src) echo "$core" ;;
    hosts) echo "$core hosts" ;;
    headless | qt | win32 | web) echo "$core hosts $1" ;;
    quick) echo "$core hosts qt quick" ;;
    app | tests | bench | fuzz | quick/launcher | quick/tests | qt/tests) echo "$core hosts headless qt quick app tests" ;;
  esac
}
status=0
for folder in src hosts headless qt qt/tests win32 web quick quick/launcher quick/tests app tests bench fuzz; do
  ok=" $(allowed "$folder") "
  while IFS=: read -r file line include; do
    first=${include%%/*}
    if [[ $ok != *" $first "* ]]; then
      echo "$file:$line: $folder/ may not include \"$include\""
      status=1
    fi
  done < <(cd "$top" && grep -rnoE --include='*.cpp' --include='*.h' '^#include "[^"]+/[^"]+"' "$folder" |
           sed -E 's/#include "([^"]+)"/\1/' |
           # quick/'s launcher and the platforms' tests are checked as what they are.
           if [[ $folder == quick ]]; then grep -vE '^quick/(launcher|tests)/';
           elif [[ $folder == qt ]]; then grep -vE '^qt/tests/'; else cat; fi)
done
exit $status
