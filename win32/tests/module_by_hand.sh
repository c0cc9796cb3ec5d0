#!/usr/bin/env bash
# The module's build by hand, as docs/windows.md gives it (64-bit):
#   module_by_hand.sh CMAKE GENERATOR WORK SOURCE WIDL IDL_INCLUDE TLB_DIR REFERENCE_BITMAP
# Configured without the toolbox picture, it draws the picture itself, the same as the project's
# build draws (REFERENCE_BITMAP); a setting that names no bitmap fails at configure, saying why.
set -euo pipefail
cmake=$1 generator=$2 work=$3 source=$4 widl=$5 idl=$6 tlb=$7 reference=$8
rm -rf "$work"
mkdir -p "$work"
configure() {  # FOLDER DEFINITION...
  local dir=$1
  shift
  "$cmake" -G "$generator" -S "$source/win32/module" -B "$work/$dir" \
    -DCMAKE_TOOLCHAIN_FILE="$source/win32/toolchain-mingw.cmake" -DSORVANEL_WIN32_ARCH=x64 \
    -DSORVANEL_SOURCE_DIR="$source" -DSORVANEL_WIDL="$widl" -DSORVANEL_IDL_INCLUDE="$idl" -DSORVANEL_TLB_DIR="$tlb" \
    "$@" > "$work/$dir.log" 2>&1
}

status=0
files=$work/files
mkdir -p "$files"
mkfifo "$files/pipe"
printf 'No bitmap, but a text long enough for the size a bitmap of the header alone has.\n' > "$files/text.bmp"
# Each: a name, the setting, what the configure step says of it.
while IFS='|' read -r name value says; do
  if configure "$name" "-DSORVANEL_TOOLBOX_BITMAP=$value"; then
    echo "FAILED: SORVANEL_TOOLBOX_BITMAP=$value ($name) configured"; status=1
  elif ! grep -qF "SORVANEL_TOOLBOX_BITMAP $says" "$work/$name.log"; then
    echo "FAILED: SORVANEL_TOOLBOX_BITMAP=$value ($name) did not say \"$says\":"; cat "$work/$name.log"; status=1
  fi
done <<ROWS
empty||is empty
missing|$files/none.bmp|names no file
folder|$files|names a folder
pipe|$files/pipe|is no toolbox bitmap (0 bytes)
text|$files/text.bmp|is no bitmap file (BMP)
ROWS

if ! configure drawn || ! "$cmake" --build "$work/drawn" --target sorvanel_toolbox > "$work/drawn-build.log" 2>&1; then
  echo "FAILED: the module without SORVANEL_TOOLBOX_BITMAP"; cat "$work/drawn.log" "$work/drawn-build.log" 2>/dev/null
  exit 1
fi
if ! cmp "$work/drawn/toolbox/toolbox.bmp" "$reference"; then
  echo "FAILED: the module's own toolbox picture differs from the project's"; status=1
fi
[ $status = 0 ] && echo "the module draws its toolbox picture and refuses settings that name no bitmap"
exit $status
