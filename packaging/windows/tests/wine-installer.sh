#!/usr/bin/env bash
# The Windows installer under Wine, each scenario in a fresh 64-bit prefix of its own:
#   wine-installer.sh WINE64 WINE32 WINESERVER PREFIX MODULES SETUP EARLIER_SETUP SCENARIO
# SETUP is this version's installer, EARLIER_SETUP the same installer built as an earlier
# version; MODULES holds x64/ and x86/ with the test clients. The installer and its uninstaller
# are 32-bit programs, which the 32-bit loader runs under WoW64. Scenarios:
#   install  a silent install registers both bitnesses, a second one changes nothing, the
#            silent uninstall leaves what was there before; a bad command line installs nothing
#   upgrade  an earlier version with the kit replaced in place, the kit kept, then left out
#   folder   /D= names the folder; an installation whose uninstaller is gone is replaced
set -euo pipefail
wine64=$1 wine32=$2 wineserver=$3 prefix=$4 modules=$5 setup=$6 earlier=$7 scenario=$8

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installers: nothing here needs them, and there is no network.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

# Every Wine program gets a bounded time, so a stray dialog cannot hang CI.
run64() { timeout --kill-after=5 90 "$wine64" "$@"; }
run32() { timeout --kill-after=5 90 "$wine32" "$@"; }
trap '"$wineserver" -k 2>/dev/null || true' EXIT

work=$(dirname "$prefix")/$(basename "$prefix")-work
drive_c=$prefix/drive_c
client64=$modules/x64/sorvanel-wine-test.exe client32=$modules/x86/sorvanel-wine-test.exe
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvanel'
uninstall_key32='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Sorvanel'
pf64='C:\Program Files\Sorvanel' pf32='C:\Program Files (x86)\Sorvanel'
publisher=${SORVANEL_PUBLISHER:?the publisher the installer names}
version=$(basename "$setup" | sed -n 's/^Sorvanel-\(.*\)-setup\.exe$/\1/p')
earlier_version=$(basename "$earlier" | sed -n 's/^Sorvanel-\(.*\)-setup\.exe$/\1/p')

status=0
expect() {
  echo "-- $*"
  "$@" || { echo "FAILED: $*"; status=1; }
}

fresh_prefix() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix" "$work"
  timeout 150 "$wine64" wineboot -i
  "$wineserver" -w
  run64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
  # What a client's first run adds to the prefix is there before the first listing.
  run64 "$client64" unregistered 'C:\none\Sorvanel.ocx' >/dev/null
  run32 "$client32" unregistered 'C:\none\Sorvanel.ocx' >/dev/null
  "$wineserver" -w
}

# The installer's exit code; the installer itself is done when it returns.
installer() { run32 "$setup" "$@"; }

# The uninstaller as the list of installed programs starts it when asked for quiet: it copies
# itself away, starts the copy and returns at once; the prefix's programs all ending is the copy
# being done.
uninstall() {
  local line command exe
  line=$(run64 reg query "$uninstall_key" /v QuietUninstallString | tr -d '\r' | grep QuietUninstallString) || return 1
  command=${line#*REG_SZ*    }
  exe=${command#\"} exe=${exe%%\"*}
  [ "$command" = "\"$exe\" /S" ] || { echo "QuietUninstallString is $command"; return 1; }
  run32 "$exe" /S && timeout 90 "$wineserver" -w
}

# The control's registry views, the list of installed programs in both views, and every file
# below both Program Files folders and the folders given, with its checksum. One batch file
# exports the keys, so that Wine starts once.
keys=('HKLM\Software\Classes' 'HKLM\Software\Wow6432Node\Classes' 'HKCU\Software\Classes'
      'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
      'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall')
snapshot() {
  local out=$work/$1 i
  shift
  {
    echo '@echo off'
    for i in "${!keys[@]}"; do
      echo "reg export \"${keys[$i]}\" \"$(windows_path "$work/key$i.reg")\" /y >nul 2>nul"
    done
    echo 'exit /b 0'
  } | sed 's/$/\r/' > "$work/export.bat"
  rm -f "$work"/key*.reg
  run64 cmd /c "$(windows_path "$work/export.bat")"
  for i in "${!keys[@]}"; do
    echo "== ${keys[$i]}"
    if [ -f "$work/key$i.reg" ]; then
      iconv -f UTF-16LE -t UTF-8 "$work/key$i.reg" | tr -d '\r'
    else
      echo "(no such key)"
    fi
  done > "$out"
  (cd "$drive_c" && find "Program Files" "Program Files (x86)" "$@" -printf '%y %p\n' | LC_ALL=C sort &&
     find "Program Files" "Program Files (x86)" "$@" -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >> "$out"
}

# A folder of this machine as a Windows program names it: Wine's drive Z: is the Unix root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

same() {
  if ! diff -u "$work/$1" "$work/$2" > "$work/$1-$2.diff"; then
    echo "$1 and $2 differ:"
    head -40 "$work/$1-$2.diff"
    return 1
  fi
}

# The files below drive_c of one listing that another lacks, the checksums left out.
added_files() {
  comm -13 <(grep '^[fd] ' "$work/$1") <(grep '^[fd] ' "$work/$2")
}

# The entry in the list of installed programs, in the 64-bit view and only there:
#   entry_is VERSION FOLDER FOLDER32
entry_is() {
  local got size kb want="DisplayName=Sorvanel
DisplayVersion=$1
InstallLocation=$2
NoModify=0x1
NoRepair=0x1
Publisher=$publisher
QuietUninstallString=\"$2\\uninstall.exe\" /S
UninstallString=\"$2\\uninstall.exe\""
  got=$(run64 reg query "$uninstall_key" | tr -d '\r' |
        sed -n 's/^    \([A-Za-z]*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p' | LC_ALL=C sort)
  if [ "$(printf '%s\n' "$got" | grep -v '^EstimatedSize=')" != "$want" ]; then
    echo "the entry holds:"
    printf '%s\n' "$got"
    return 1
  fi
  if run64 reg query "$uninstall_key32" >/dev/null 2>&1; then
    echo "the entry is in the 32-bit view too"
    return 1
  fi
  # The estimate, in KiB, is what was installed, each file rounded up to a whole KiB.
  size=$(printf '%s\n' "$got" | sed -n 's/^EstimatedSize=//p')
  kb=$(find "$(unix_path "$2")" "$(unix_path "$3")" -type f ! -name uninstall.exe ! -name SorvanelKit.log \
         -printf '%p %s\n' | LC_ALL=C sort -u | awk '{ kb += int(($NF + 1023) / 1024) } END { print kb }')
  if [ "$((size))" -ne "$kb" ]; then
    echo "EstimatedSize $((size)) KiB, the files take $kb KiB"
    return 1
  fi
}

unix_path() {
  local p=${1#C:\\}
  printf '%s/%s' "$drive_c" "${p//\\//}"
}

registered_at() {
  expect run64 "$client64" registered "$1\\Sorvanel.ocx"
  expect run32 "$client32" registered "$2\\Sorvanel.ocx"
}

control_gone() {
  expect run64 "$client64" unregistered "$pf64\\Sorvanel.ocx"
  expect run32 "$client32" unregistered "$pf32\\Sorvanel.ocx"
}

kit_absent() {
  if run64 reg query 'HKCR\PlevoHeader.Header' >/dev/null 2>&1; then
    echo "the kit's header bar is registered"
    return 1
  fi
}

# The test container of one bitness in its installed folder, with the installed kit: the exit key
# held until the host is asked to execute its function.
host_runs() {
  local loader=$1 folder=$2 executed
  (cd "$(unix_path "$folder")" && timeout --kill-after=5 90 "$loader" SorvanelHost.exe press 11 until-function 10000 \
     release 11) || return 1
  executed=$(tr -d '\r' < "$(unix_path "$folder")/SorvanelKit.log" | grep '^ExecuteFunction' || true)
  [ "$executed" = "ExecuteFunction 1311" ] || { echo "the kit recorded: ${executed:-nothing}"; return 1; }
}

exit_code_is() {
  local want=$1 got=0
  shift
  "$@" || got=$?
  [ "$got" = "$want" ] || { echo "exit code $got, expected $want"; return 1; }
}

files_are() {
  local got
  got=$(added_files "$1" "$2")
  [ "$got" = "$3" ] || { echo "the installation added:"; echo "$got"; return 1; }
}

fresh_prefix
case "$scenario" in
  install)
    snapshot before
    # A command line the installer does not take installs nothing.
    expect exit_code_is 2 installer /S /KIT=yes
    snapshot refused
    expect same before refused
    expect exit_code_is 0 installer /S
    snapshot installed
    expect files_are before installed "d Program Files (x86)/Sorvanel
d Program Files/Sorvanel
f Program Files (x86)/Sorvanel/Sorvanel.ocx
f Program Files/Sorvanel/Sorvanel.ocx
f Program Files/Sorvanel/uninstall.exe"
    expect entry_is "$version" "$pf64" "$pf32"
    registered_at "$pf64" "$pf32"
    expect kit_absent
    # The same version again changes nothing.
    expect exit_code_is 0 installer /S
    snapshot again
    expect same installed again
    expect uninstall
    snapshot uninstalled
    expect same before uninstalled
    control_gone
    ;;
  upgrade)
    snapshot before
    # This version as a fresh install makes, without and with the kit.
    expect exit_code_is 0 installer /S
    snapshot plain
    expect uninstall
    expect exit_code_is 0 installer /S /KIT=1
    snapshot with_kit
    expect entry_is "$version" "$pf64" "$pf32"
    expect uninstall
    snapshot uninstalled
    expect same before uninstalled
    # An earlier version with the kit, replaced in place: the kit stays as it was chosen, and
    # nothing of the earlier version is left.
    expect exit_code_is 0 run32 "$earlier" /S /KIT=1
    expect entry_is "$earlier_version" "$pf64" "$pf32"
    expect exit_code_is 0 installer /S
    snapshot upgraded
    expect same with_kit upgraded
    registered_at "$pf64" "$pf32"
    expect host_runs "$wine64" "$pf64"
    expect host_runs "$wine32" "$pf32"
    # Left out now: the kit goes, with its registrations and the records it wrote.
    expect exit_code_is 0 installer /S /KIT=0
    snapshot without_kit
    expect same plain without_kit
    expect uninstall
    snapshot gone
    expect same before gone
    control_gone
    ;;
  folder)
    # The integrator's own folder, which the installation goes into.
    mkdir -p "$drive_c/Panel"
    snapshot before Panel
    expect exit_code_is 0 installer /S '/D=C:\Panel\Sorvanel'
    snapshot installed Panel
    expect files_are before installed "d Panel/Sorvanel
d Panel/Sorvanel/x86
f Panel/Sorvanel/Sorvanel.ocx
f Panel/Sorvanel/uninstall.exe
f Panel/Sorvanel/x86/Sorvanel.ocx"
    expect entry_is "$version" 'C:\Panel\Sorvanel' 'C:\Panel\Sorvanel\x86'
    registered_at 'C:\Panel\Sorvanel' 'C:\Panel\Sorvanel\x86'
    # Its uninstaller lost: the next install unregisters what is there and takes its place.
    rm "$drive_c/Panel/Sorvanel/uninstall.exe"
    expect exit_code_is 0 installer /S
    snapshot replaced Panel
    expect same installed replaced
    expect uninstall
    snapshot uninstalled Panel
    expect same before uninstalled
    control_gone
    ;;
  *)
    echo "unknown scenario: $scenario" >&2
    exit 2
    ;;
esac
exit $status
