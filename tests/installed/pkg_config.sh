#!/usr/bin/env bash
# pkg_config.sh PKGCONFIG_DIR WORK CXX SOURCE TREE [FLAG...]
# A program built without CMake: the compiler alone, with what pkg-config says of sorvanel.pc
# in PKGCONFIG_DIR (the core and the host library), then run on the host tree TREE. FLAGs go
# to the compiler too (a sanitizer build's).
set -eu
pc_dir=$1 work=$2 cxx=$3 source=$4 tree=$5
shift 5
rm -rf "$work"
mkdir -p "$work"
export PKG_CONFIG_PATH=$pc_dir
flags=$(pkg-config --cflags --libs sorvanel)
echo "$cxx -std=c++20 $source $flags $*"
"$cxx" -std=c++20 -o "$work/consumer" "$source" $flags "$@"
"$work/consumer" "$tree"
