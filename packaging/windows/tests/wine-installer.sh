#!/usr/bin/env bash
# The Windows installers under Wine, each scenario in a fresh 64-bit prefix of its own:
#   wine-installer.sh WINE64 WINE32 WINESERVER PREFIX MODULES SETUP EARLIER_SETUP MSI EARLIER_MSI SCENARIO
# SETUP is this version's installer, EARLIER_SETUP the same installer built as an earlier
# version, MSI and EARLIER_MSI the MSI packages of the two ("-" where there are none); MODULES
# holds x64/ and x86/ with the test clients. The installer and its uninstaller are 32-bit
# programs, which the 32-bit loader runs under WoW64. Scenarios:
#   install  a silent install registers both bitnesses, a second one changes nothing, the
#            silent uninstall leaves what was there before; bad command lines install nothing;
#            either control alone, and the choice kept by the next install
#   upgrade  an earlier version with the kit replaced in place, the kit kept, then left out
#   folder   /D= names the folder, quoted or not, with spaces and umlauts, folders above it
#            created and removed again; the pages, walked; an installation whose uninstaller is
#            gone is replaced
#   msi      the MSI package: installed silently, the same keys as regsvr32 writes, an earlier
#            version replaced, a later one kept, removed to nothing; it and the setup.exe each
#            refuse to install over the other
# The environment gives SORVANEL_PUBLISHER, SORVANEL_HOMEPAGE and SORVANEL_HELP_URL, which the
# installers name, SORVANEL_PAGES, the program that walks the pages, and SORVANEL_ICON, the
# installers' icon.
set -euo pipefail
wine64=$1 wine32=$2 wineserver=$3 prefix=$4 modules=$5 setup=$6 earlier=$7 msi=$8 earlier_msi=$9 scenario=${10}

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installers: nothing here needs them, and there is no network.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
# Wine takes the programs' arguments in the locale's encoding: folders with umlauts.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# Every Wine program gets a bounded time, so a stray dialog cannot hang CI.
run64() { timeout --kill-after=5 90 "$wine64" "$@"; }
run32() { timeout --kill-after=5 90 "$wine32" "$@"; }
trap '"$wineserver" -k 2>/dev/null || true' EXIT

work=$(dirname "$prefix")/$(basename "$prefix")-work
drive_c=$prefix/drive_c
client64=$modules/x64/sorvanel-wine-test.exe client32=$modules/x86/sorvanel-wine-test.exe
pages=${SORVANEL_PAGES:?the program that walks the pages} icon=${SORVANEL_ICON:?the installers\' icon}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvanel'
uninstall_key32='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Sorvanel'
class_key='HKLM\Software\Classes\CLSID\{700E8960-F94B-48DF-B744-64A1647F506E}'
class_key32='HKLM\Software\Classes\Wow6432Node\CLSID\{700E8960-F94B-48DF-B744-64A1647F506E}'
pf64='C:\Program Files\Sorvanel' pf32='C:\Program Files (x86)\Sorvanel'
publisher=${SORVANEL_PUBLISHER:?the publisher the installer names}
homepage=${SORVANEL_HOMEPAGE:?the project page the installer names}
help_url=${SORVANEL_HELP_URL:?the support page the installer names}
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

# The installer's exit code; the installer itself is done when it returns. What it says on its
# standard error is in $work/said.
installer() { run32 "$setup" "$@" 2> "$work/said"; }

# The uninstaller as the list of installed programs starts it when asked for quiet: it copies
# itself away, starts the copy and returns at once; the prefix's programs all ending is the copy
# being done.
uninstall() {
  local command exe
  command=$(key_values "$uninstall_key" | sed -n 's/^QuietUninstallString=//p')
  exe=${command#\"} exe=${exe%%\"*}
  [ "$command" = "\"$exe\" /S" ] || { echo "QuietUninstallString is $command"; return 1; }
  run32 "$exe" /S && timeout 90 "$wineserver" -w
}

# The control's registry views, the list of installed programs in both views, and every file
# below both Program Files folders and the folders given that are there, with its checksum. The
# registry is read from the files the Wine server writes it to when it ends, which it does at once
# when told to (no program of the prefix runs then): an export takes seconds. Each key's time
# and the date of an MSI installation are left out; so are the Windows Installer's own keys,
# which it keeps, empty, once it has run.
sections=('system.reg|HKLM\Software\Classes|[Software\\Classes]|[Software\\Classes\\'
          'system.reg|HKLM\...\Uninstall|[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\|[Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\'
          'user.reg|HKCU\Software\Classes|[Software\\Classes]|[Software\\Classes\\')
snapshot() {
  local out=$work/$1 dir dirs=() section file
  shift
  for dir in "$@"; do
    [ -e "$drive_c/$dir" ] && dirs+=("$dir")
  done
  "$wineserver" -k 2>/dev/null || true
  for section in "${sections[@]}"; do
    file=${section%%|*} section=${section#*|}
    echo "== ${section%%|*}"
    SECTIONS=${section#*|} awk '
      BEGIN { n = split(ENVIRON["SECTIONS"], prefixes, "|") }
      /^\[/ {
        sub(/\] [0-9]+$/, "]")
        keep = 0
        for (i = 1; i <= n; i++) if (index($0, prefixes[i]) == 1) keep = 1
        if ($0 ~ /^\[Software\\\\Classes\\\\Installer(\\\\(Features|Products|UpgradeCodes))?\]$/) keep = 0
      }
      /^#time=/ || /^"InstallDate"=/ { next }
      keep' "$prefix/$file"
  done > "$out"
  (cd "$drive_c" && find "Program Files" "Program Files (x86)" "${dirs[@]}" -printf '%y %p\n' | LC_ALL=C sort &&
     find "Program Files" "Program Files (x86)" "${dirs[@]}" -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >> "$out"
}

# The values of a registry key, one NAME=VALUE a line, a DWORD as 0x..., read from its export:
# reg query writes in the console's code page, which has no umlauts.
key_values() {
  local line name value seen=""
  rm -f "$work/values.reg"
  run64 reg export "$1" "$(windows_path "$work/values.reg")" /y >/dev/null 2>&1 || return 1
  while IFS= read -r line; do
    case "$line" in
      '['*)
        [ -n "$seen" ] && break
        seen=1 ;;
      '"'*'"="'*)
        name=${line%%\"=*} name=${name#\"} value=${line#*\"=\"} value=${value%\"}
        value=${value//\\\\/$'\x01'} value=${value//\\\"/\"} value=${value//$'\x01'/\\}
        printf '%s=%s\n' "$name" "$value" ;;
      '"'*'"=dword:'*)
        name=${line%%\"=*} name=${name#\"}
        printf '%s=0x%x\n' "$name" "$((16#${line##*dword:}))" ;;
    esac
  done < <(iconv -f UTF-16LE -t UTF-8 "$work/values.reg" | tr -d '\r')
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
#   entry_is VERSION FOLDER FOLDER32 [CREATED]
# CREATED is the outermost folder the installation made above FOLDER.
entry_is() {
  local got size kb want
  want=$(printf '%s\n' "DisplayIcon=$2\\uninstall.exe,0" "DisplayName=Sorvanel" "DisplayVersion=$1" \
           "HelpLink=$help_url" "InstallLocation=$2" "NoModify=0x1" "NoRepair=0x1" "Publisher=$publisher" \
           "QuietUninstallString=\"$2\\uninstall.exe\" /S" "URLInfoAbout=$homepage" \
           "UninstallString=\"$2\\uninstall.exe\"" ${4:+"CreatedFolder=$4"} | LC_ALL=C sort)
  got=$(key_values "$uninstall_key" | LC_ALL=C sort)
  if [ "$(printf '%s\n' "$got" | grep -v '^EstimatedSize=')" != "$want" ]; then
    echo "the entry holds:"
    printf '%s\n' "$got"
    return 1
  fi
  if run64 reg query "$uninstall_key32" >/dev/null 2>&1; then
    echo "the entry is in the 32-bit view too"
    return 1
  fi
  # The estimate, in KiB, is what was installed, the uninstaller too, each file rounded up to a
  # whole KiB.
  size=$(printf '%s\n' "$got" | sed -n 's/^EstimatedSize=//p')
  kb=$(find "$(unix_path "$2")" "$(unix_path "$3")" -type f ! -name SorvanelKit.log \
         -printf '%p %s\n' 2>/dev/null | LC_ALL=C sort -u | awk '{ kb += int(($NF + 1023) / 1024) } END { print kb }')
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

# The class of one bitness is not registered in its view: 64 or 32.
class_absent() {
  local key=$class_key
  [ "$1" = 32 ] && key=$class_key32
  if run64 reg query "$key" >/dev/null 2>&1; then
    echo "the class is registered in the $1-bit view"
    return 1
  fi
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

# The installer refuses a command line with exit code 2 and says why on its standard error:
#   refused "WHAT IT SAYS" ARGUMENT...
refused() {
  local says=$1
  shift
  exit_code_is 2 installer "$@" || return 1
  grep '^setup: ' "$work/said" | grep -qF -- "$says" || { echo "it said: $(cat "$work/said")"; return 1; }
}

files_are() {
  local got
  got=$(added_files "$1" "$2")
  [ "$got" = "$3" ] || { echo "the installation added:"; echo "$got"; return 1; }
}

gone() {
  if [ -e "$(unix_path "$1")" ]; then
    echo "$1 is still there:"
    find "$(unix_path "$1")"
    return 1
  fi
}

# The pages walked into FOLDER (the default where "-") say what they should.
walked() {
  local folder=$1 got want args=(walk "$(windows_path "$setup")")
  [ "$folder" = - ] || args+=("$folder")
  got=$(timeout --kill-after=5 120 "$wine32" "$pages" "${args[@]}" | tr -d '\r') || true
  want=$(
    echo "page: Welcome to Sorvanel $version Setup"
    echo "page: License Agreement"
    grep -v '^[[:space:]]*$' "$licence" | sed 's/^/licence: /'
    echo "page: Choose Components"
    echo "component: [x] Sorvanel.ocx for 64-bit hosts"
    echo "component: [x] Sorvanel.ocx for 32-bit hosts"
    echo "component: [ ] Host kit and test container"
    echo "page: Choose Install Location"
    echo "folder: $pf64"
    if [ "$folder" != - ]; then
      echo "folder Panel: refused"
      echo "folder $folder: taken"
    fi
    echo "page: Installation Complete"
    echo "page: Completing Sorvanel $version Setup"
    echo "exit: 0")
  [ "$got" = "$want" ] || { echo "the pages said:"; echo "$got"; diff <(echo "$want") <(echo "$got") || true; return 1; }
}

# The icon of a program is the installers' own.
icon_is_ours() {
  run32 "$pages" icon "$(windows_path "$1")" "$(windows_path "$icon")" | tr -d '\r'
  [ "${PIPESTATUS[0]}" = 0 ]
}

# The MSI package through msiexec of the 64-bit loader, as a deployment tool runs it: its exit
# code, which reaches this shell as its low byte (the installer's 1603, a failure, as 67); it
# returns when it is done.
failed=$((1603 % 256))
msiexec() { run64 msiexec "$@"; }

# The MSI product of one version in the list of installed programs:
#   msi_entry_is VERSION [FOLDER]
msi_entry_is() {
  local entries entry got
  entries=$(run64 reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' | tr -d '\r' | grep '\\{' || true)
  [ "$(printf '%s\n' "$entries" | grep -c .)" = 1 ] || { echo "MSI entries: $entries"; return 1; }
  got=$(key_values "$entries")
  for entry in "DisplayName=Sorvanel" "DisplayVersion=$1" "Publisher=$publisher" "URLInfoAbout=$homepage" \
               "HelpLink=$help_url" "InstallLocation=${2:-$pf64}\\"; do
    printf '%s\n' "$got" | grep -qxF "$entry" || { echo "no $entry in:"; printf '%s\n' "$got"; return 1; }
  done
}

# A listing without the Windows Installer's records of what it installed, which it keeps below
# Classes\Installer: where it found the package, how often.
ours() {
  awk '/^== / { mine = 1 } /^\[/ { mine = ($0 !~ /^\[Software\\\\Classes\\\\Installer\\\\/) } mine' "$work/$1"
}

# Two listings the same but for the Windows Installer's records.
same_installed() {
  ours "$1" > "$work/$1.ours"
  ours "$2" > "$work/$2.ours"
  same "$1.ours" "$2.ours"
}

# The classes of two listings the same: the keys below Classes in both views, without the Windows
# Installer's records, and the type library's HELPDIR, which an MSI package writes as its folder
# property, without a backslash at its end.
same_classes() {
  local a
  for a in "$1" "$2"; do
    ours "$a" | awk '/^== / { keep = ($0 !~ /Uninstall$/) } /^[fd] / { exit } keep' |
      sed '/\\HELPDIR\]$/{n;s/\\\\"$/"/}' > "$work/$a.classes"
  done
  same "$1.classes" "$2.classes"
}

# The product's icon, which the Windows Installer keeps for the list of installed programs, is
# the installers' own.
msi_icon_is_ours() {
  local kept
  kept=$(find "$drive_c/windows/Installer" -name sorvanel.ico 2>/dev/null)
  [ -n "$kept" ] && cmp "$kept" "$icon" || { echo "the Windows Installer keeps the icon ${kept:-nowhere}"; return 1; }
}

no_cached_package() {
  local cached
  cached=$(find "$drive_c/windows/Installer" -type f 2>/dev/null || true)
  [ -z "$cached" ] || { echo "the Windows Installer keeps: $cached"; return 1; }
}

licence=$(dirname "$0")/../../../LICENSE
fresh_prefix
case "$scenario" in
  install)
    snapshot before
    # Command lines the installer does not take install nothing, and it says why.
    expect refused "/KIT= takes 1 (install the host kit) or 0 (leave it out), not yes." /S /KIT=yes
    expect refused "/X86= takes 1" /S /X86=2
    expect refused "/X64=0 and /X86=0 leave nothing to install." /S /X64=0 /X86=0
    expect refused "/D=: \"Panel\" is not a full path on a drive" /S /D=Panel
    expect refused "/D=: \"C:\\Bad|Name\" holds \"|\"" /S '/D=C:\Bad|Name'
    expect refused "/D=: \"C:\\\" is a drive, not a folder on it." /S '/D=C:\'
    expect refused "/D= names the folder twice." /S '/D=C:\One Folder' '/D=C:\Another'
    expect refused "characters: the deepest file would be past the system's limit." /S "/D=C:\\$(printf 'x%.0s' {1..220})"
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
    # Either control alone, its entry sized by what it took; the next install keeps the choice.
    expect exit_code_is 0 installer /S /X86=0
    snapshot only64
    expect files_are before only64 "d Program Files/Sorvanel
f Program Files/Sorvanel/Sorvanel.ocx
f Program Files/Sorvanel/uninstall.exe"
    expect entry_is "$version" "$pf64" "$pf32"
    expect run64 "$client64" registered "$pf64\\Sorvanel.ocx"
    expect class_absent 32
    expect exit_code_is 0 installer /S
    snapshot only64_again
    expect same only64 only64_again
    expect exit_code_is 0 installer /S /X64=0 /X86=1
    snapshot only32
    expect files_are before only32 "d Program Files (x86)/Sorvanel
d Program Files/Sorvanel
f Program Files (x86)/Sorvanel/Sorvanel.ocx
f Program Files/Sorvanel/uninstall.exe"
    expect entry_is "$version" "$pf64" "$pf32"
    expect run32 "$client32" registered "$pf32\\Sorvanel.ocx"
    expect class_absent 64
    expect exit_code_is 0 installer /S /X64=1
    snapshot both
    expect same installed both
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
    snapshot before Panel "Mit Leer"
    expect exit_code_is 0 installer /S '/D=C:\Panel\Sorvanel'
    snapshot installed Panel "Mit Leer"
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
    snapshot replaced Panel "Mit Leer"
    expect same installed replaced
    expect uninstall
    snapshot uninstalled Panel "Mit Leer"
    expect same before uninstalled

    # /D= quoted whole, as Wine quotes an argument with a space: a folder with spaces and umlauts,
    # below one the installation makes too, and which its uninstaller takes again.
    tafel='C:\Mit Leer\Tafel für Öl'
    expect exit_code_is 0 installer /S "/D=$tafel"
    snapshot quoted Panel "Mit Leer"
    expect files_are before quoted "d Mit Leer
d Mit Leer/Tafel für Öl
d Mit Leer/Tafel für Öl/x86
f Mit Leer/Tafel für Öl/Sorvanel.ocx
f Mit Leer/Tafel für Öl/uninstall.exe
f Mit Leer/Tafel für Öl/x86/Sorvanel.ocx"
    expect entry_is "$version" "$tafel" "$tafel\\x86" 'C:\Mit Leer'
    registered_at "$tafel" "$tafel\\x86"
    # Upgraded in place: the earlier uninstaller cannot take the folders, this installer does
    # before it makes them again.
    expect exit_code_is 0 installer /S
    snapshot quoted_again Panel "Mit Leer"
    expect same quoted quoted_again
    expect uninstall
    expect gone 'C:\Mit Leer'
    # The value quoted, as typed at a prompt, through cmd's own command line.
    printf '@echo off\r\nstart "" /wait "%s" /S /D="C:\\Mit Leer\\Tafel"\r\nexit /b %%errorlevel%%\r\n' \
      "$(windows_path "$setup")" > "$work/value-quoted.bat"
    expect exit_code_is 0 run64 cmd /c "$(windows_path "$work/value-quoted.bat")"
    expect entry_is "$version" 'C:\Mit Leer\Tafel' 'C:\Mit Leer\Tafel\x86' 'C:\Mit Leer'
    expect uninstall
    expect gone 'C:\Mit Leer'

    # The pages, walked into the folder with umlauts: the same installation as the silent one.
    expect walked "$tafel"
    snapshot walked Panel "Mit Leer"
    expect same quoted walked
    # The installer, its uninstaller and so the list of installed programs show the icon.
    expect icon_is_ours "$setup"
    expect icon_is_ours "$(unix_path "$tafel")/uninstall.exe"
    expect uninstall
    expect gone 'C:\Mit Leer'
    snapshot walked_gone Panel "Mit Leer"
    expect same before walked_gone
    control_gone
    ;;
  msi)
    snapshot before
    # What the setup.exe's regsvr32 writes, which the package's registry table must equal.
    expect exit_code_is 0 installer /S
    snapshot setup_exe
    expect uninstall
    package=$(windows_path "$msi") earlier_package=$(windows_path "$earlier_msi")
    expect exit_code_is 0 msiexec /i "$package" /qn
    snapshot fresh
    expect same_classes setup_exe fresh
    expect files_are before fresh "d Program Files (x86)/Sorvanel
d Program Files/Sorvanel
f Program Files (x86)/Sorvanel/Sorvanel.ocx
f Program Files/Sorvanel/Sorvanel.ocx"
    expect msi_entry_is "$version"
    expect msi_icon_is_ours
    registered_at "$pf64" "$pf32"
    # The setup.exe does not install over it; the same package again changes nothing.
    expect refused "Sorvanel is installed from its MSI package" /S
    expect exit_code_is 0 msiexec /i "$package" /qn
    snapshot again
    expect same_installed fresh again
    expect exit_code_is 0 msiexec /x "$package" /qn
    snapshot removed
    expect same before removed
    control_gone
    expect no_cached_package
    # Its folders are not the command line's to move: the package installs where it removes from.
    expect exit_code_is 0 msiexec /i "$package" /qn 'INSTALLDIR=C:\Elsewhere'
    snapshot not_moved
    expect same_installed fresh not_moved
    expect exit_code_is 0 msiexec /x "$package" /qn
    # An earlier version, then this one over it: the same as this one alone.
    expect exit_code_is 0 msiexec /i "$earlier_package" /qn
    expect msi_entry_is "$earlier_version"
    registered_at "$pf64" "$pf32"
    expect exit_code_is 0 msiexec /i "$package" /qn
    snapshot upgraded
    expect same fresh upgraded
    registered_at "$pf64" "$pf32"
    # The earlier version does not replace this one.
    expect exit_code_is $failed msiexec /i "$earlier_package" /qn
    snapshot downgrade
    expect same upgraded downgrade
    expect exit_code_is 0 msiexec /x "$package" /qn
    snapshot gone
    expect same before gone
    control_gone
    expect no_cached_package
    # Nor does the package install over the setup.exe's installation.
    expect exit_code_is 0 installer /S
    expect exit_code_is $failed msiexec /i "$package" /qn
    snapshot over_setup_exe
    expect same setup_exe over_setup_exe
    expect uninstall
    ;;
  *)
    echo "unknown scenario: $scenario" >&2
    exit 2
    ;;
esac
exit $status
