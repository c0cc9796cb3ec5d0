#!/usr/bin/env bash
# The signing step of the Windows installers, with a stand-in signer that records each file it is
# given and appends a mark to it, as a signature changes the file in place:
#   signing.sh WORK CMAKE BUILD_SCRIPT MSI_SCRIPT WIXL -DVERSION=... (build-installer.cmake's other definitions)
# The command runs on each module that ships, then on the uninstaller before it is packed, then
# on the installer, and on the MSI package (where WIXL is not empty); a signing that fails
# anywhere fails the build and leaves no installer or package.
set -euo pipefail
work=$1 cmake=$2 script=$3 msi_script=$4 wixl=$5
shift 5
rm -rf "$work"
mkdir -p "$work"
signer=$work/sign.sh
cat > "$signer" <<'SIGNER'
#!/bin/sh
# sign.sh FILE RECORD FAIL_AT: fails as the FAIL_AT-th file to sign; records the file's first
# two bytes in hexadecimal (4d5a for a program, d0cf for an MSI package) and its name.
signed=$(cat "$2" 2>/dev/null | wc -l)
[ $((signed + 1)) -eq "$3" ] && exit 1
printf '%s %s\n' "$(head -c 2 "$1" | od -An -tx1 | tr -d ' \n')" "$1" >> "$2"
printf 'SIGNED' >> "$1"
SIGNER

status=0
build() {  # OUT FAIL_AT DEFINITION...
  local out=$1 fail_at=$2
  shift 2
  "$cmake" "$@" -DOUT_DIR="$work/$out" "-DSIGN_COMMAND=sh $signer \"%1\" $work/$out.record $fail_at" -P "$script" \
    > "$work/$out.log" 2>&1
}
build_msi() {  # OUT FAIL_AT DEFINITION...: the package of the modules staged in all/
  local out=$1 fail_at=$2
  shift 2
  "$cmake" "$@" -DSTAGE="$work/all/stage" -DWIXL="$wixl" -DOUT_DIR="$work/$out" \
    "-DSIGN_COMMAND=sh $signer \"%1\" $work/$out.record $fail_at" -P "$msi_script" > "$work/$out.log" 2>&1
}

# Every file signed once, in order, each a program file, and the mark still on the results.
if ! build all 0 "$@"; then
  echo "FAILED: the build with a signer"; cat "$work/all.log"; exit 1
fi
setup=$(ls "$work"/all/Sorvanel-*-setup.exe)
stage=$work/all/stage
expected="4d5a $stage/x64/Sorvanel.ocx
4d5a $stage/x64/SorvanelKit.dll
4d5a $stage/x64/SorvanelHost.exe
4d5a $stage/x86/Sorvanel.ocx
4d5a $stage/x86/SorvanelKit.dll
4d5a $stage/x86/SorvanelHost.exe
4d5a (the uninstaller)
4d5a $setup"
got=$(sed -e "\\|^4d5a $work/all/|!s|^\\([0-9a-f]*\\) .*|\\1 (the uninstaller)|" "$work/all.record")
if [ "$got" != "$expected" ]; then
  echo "FAILED: signed, in this order:"; cat "$work/all.record"; status=1
fi
for file in "$stage"/x64/* "$stage"/x86/* "$setup"; do
  [ -d "$file" ] || [ "${file##*.}" = parameters ] && continue
  [ "$(tail -c 6 "$file")" = SIGNED ] || { echo "FAILED: $file is not signed as it ships"; status=1; }
done

# A signer that fails on any one of them fails the build: a module, the uninstaller, the installer.
for fail_at in 4 7 8; do
  if build "fail-$fail_at" "$fail_at" "$@"; then
    echo "FAILED: a signer failing on file $fail_at did not fail the build"; status=1
  elif ls "$work/fail-$fail_at"/Sorvanel-*-setup.exe >/dev/null 2>&1; then
    echo "FAILED: a signer failing on file $fail_at left an installer"; status=1
  fi
done

# The MSI package, signed once as it ships; a signer that fails on it leaves none.
if [ -n "$wixl" ]; then
  if ! build_msi msi 0 "$@"; then
    echo "FAILED: the MSI package's build with a signer"; cat "$work/msi.log"; status=1
  else
    package=$(ls "$work"/msi/Sorvanel-*.msi)
    if [ "$(cat "$work/msi.record")" != "d0cf $package" ]; then
      echo "FAILED: signed for the package:"; cat "$work/msi.record"; status=1
    fi
    [ "$(tail -c 6 "$package")" = SIGNED ] || { echo "FAILED: $package is not signed as it ships"; status=1; }
  fi
  if build_msi msi-fail 1 "$@"; then
    echo "FAILED: a signer failing on the MSI package did not fail its build"; status=1
  elif ls "$work"/msi-fail/Sorvanel-*.msi >/dev/null 2>&1; then
    echo "FAILED: a signer failing on the MSI package left one"; status=1
  fi
fi
[ $status = 0 ] && echo "the signer ran on every module, the uninstaller, the installer and the MSI package; each failure failed the build"
exit $status
