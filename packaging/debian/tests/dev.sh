#!/usr/bin/env bash
# dev.sh PACKAGES VERSION ARCH MULTIARCH WORK SOURCES GENERATOR CXX
# libsorvanel-dev as a developer of another host uses it, unpacked into roots of its own in
# WORK. Alone, as apt installs it without its Recommends: a CMake consumer of the core and a
# pkg-config consumer of sorvanel.pc build and run, and the Qt Quick component, asked for,
# is refused with the package that brings its library. With qml6-module-sorvanel and
# sorvanel-data: the Qt example builds against Sorvanel::qt, and a program showing the Qt
# Quick item through Sorvanel::quick builds and runs on the packaged module.
set -u
dir=$1 version=$2 arch=$3 multiarch=$4 work=$5 sources=$6 generator=$7 cxx=$8
source "$(dirname "$0")/common.sh"
# NAME PREFIX EXAMPLE [-D...]: cmake/test_package.cmake against the prefix.
consumer() {
  local name=$1 prefix=$2 example=$3
  shift 3
  cmake -DPREFIX="$prefix" -DWORK="$work/$name" -DEXAMPLE="$example" -DGENERATOR="$generator" -DCXX="$cxx" "$@" \
        -P "$sources/cmake/test_package.cmake" >"$work/$name.log" 2>&1 ||
    fail "the consumer $name failed against $prefix: $(tail -n 20 "$work/$name.log")"
}
rm -rf "$work"
mkdir -p "$work"

alone=$work/alone
unpack "$alone" libsorvanel-dev
consumer core "$alone/usr" "$sources/tests/installed/consumer" "-DEXAMPLE_ARGS=-DCOMPONENT=core" -DRUN=consumer
PKG_CONFIG_SYSROOT_DIR=$alone bash "$sources/tests/installed/pkg_config.sh" "$alone/usr/lib/$multiarch/pkgconfig" \
  "$work/pkg-config" "$cxx" "$sources/tests/package/main.cpp" "$sources/assets/tree" >"$work/pkg-config.log" 2>&1 ||
  fail "the pkg-config consumer failed: $(cat "$work/pkg-config.log")"
cmake -S "$sources/tests/installed/asking" -B "$work/asking" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$alone/usr" -DCOMPONENTS=quick >"$work/asking.log" 2>&1 &&
  fail "the quick component was found without its library"
tr -s ' \n' ' ' <"$work/asking.log" | grep -qF "which is not there (Debian package qml6-module-sorvanel)" ||
  fail "the quick component's absence did not name qml6-module-sorvanel: $(cat "$work/asking.log")"

full=$work/full
unpack "$full" libsorvanel-dev qml6-module-sorvanel sorvanel-data
consumer qt "$full/usr" "$sources/qt/example"
mkdir -m 700 -p "$work/xdg"
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software XDG_RUNTIME_DIR=$work/xdg \
  consumer quick "$full/usr" "$sources/tests/installed/consumer" "-DEXAMPLE_ARGS=-DCOMPONENT=quick" -DRUN=consumer \
           "-DRUN_ARGS=$full/usr/lib/$multiarch/qt6/qml"

if [ "$failures" -ne 0 ]; then
  echo "$failures of the development package's checks failed"
  exit 1
fi
echo "libsorvanel-dev serves CMake and pkg-config consumers, alone and with the QML module"
