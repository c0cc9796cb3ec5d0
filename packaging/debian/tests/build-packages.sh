#!/usr/bin/env bash
# build-packages.sh CPACK BUILD OUT
# Makes the Debian packages of the build in BUILD afresh into OUT, so that no package
# of an earlier run stands in for one this run failed to make.
set -eu
cpack=$1 build=$2 out=$3
rm -rf "$out"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out"
rm -rf "$out/_CPack_Packages"
