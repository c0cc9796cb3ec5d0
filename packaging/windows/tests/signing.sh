#!/usr/bin/env bash
# The signing step of the Windows installer, with a stand-in signer that records each file it is
# given and appends a mark to it, as a signature changes the file in place:
#   signing.sh WORK CMAKE BUILD_SCRIPT -DVERSION=... (build-installer.cmake's other definitions)
# The command runs on each module that ships, then on the uninstaller before it is packed, then
# on the installer; a signing that fails anywhere fails the build and leaves no installer.
set -euo pipefail
work=$1 cmake=$2 script=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
signer=$work/sign.sh
cat > "$signer" <<'SIGNER'
#!/bin/sh
# sign.sh FILE RECORD FAIL_AT: fails as the FAIL_AT-th file to sign.
signed=$(cat "$2" 2>/dev/null | wc -l)
[ $((signed + 1)) -eq "$3" ] && exit 1
printf '%s %s\n' "$(head -c 2 "$1")" "$1" >> "$2"
printf 'SIGNED' >> "$1"
SIGNER

status=0
build() {  # OUT FAIL_AT DEFINITION...
  local out=$1 fail_at=$2
  shift 2
  "$cmake" "$@" -DOUT_DIR="$work/$out" "-DSIGN_COMMAND=sh $signer \"%1\" $work/$out.record $fail_at" -P "$script" \
    > "$work/$out.log" 2>&1
}

# Every file signed once, in order, each a program file, and the mark still on the results.
if ! build all 0 "$@"; then
  echo "FAILED: the build with a signer"; cat "$work/all.log"; exit 1
fi
setup=$(ls "$work"/all/Sorvanel-*-setup.exe)
stage=$work/all/stage
expected="MZ $stage/x64/Sorvanel.ocx
MZ $stage/x64/SorvanelKit.dll
MZ $stage/x64/SorvanelHost.exe
MZ $stage/x86/Sorvanel.ocx
MZ $stage/x86/SorvanelKit.dll
MZ $stage/x86/SorvanelHost.exe
MZ (the uninstaller)
MZ $setup"
got=$(sed -e "\\|^MZ $work/all/|!s|^\\(..\\) .*|\\1 (the uninstaller)|" "$work/all.record")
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
[ $status = 0 ] && echo "the signer ran on every module, the uninstaller and the installer; each failure failed the build"
exit $status
