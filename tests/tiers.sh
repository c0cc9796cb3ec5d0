#!/usr/bin/env bash
# tiers.sh CTEST BUILD_DIR TIER...
# Checks that every test of the build folder carries the label of a tier, so that each is
# in the tier a developer picks with ctest -L (the dev preset: core and qt).
set -euo pipefail
ctest=$1 build=$2
shift 2
tiers=$(IFS='|'; echo "^($*)\$")
untiered=$("$ctest" --test-dir "$build" -N -LE "$tiers" | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -n "$untiered" ]; then
  echo "tests without the label of a tier ($*):"
  echo "$untiered"
  exit 1
fi
echo "every test is in a tier"
