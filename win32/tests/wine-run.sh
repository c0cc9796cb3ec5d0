#!/usr/bin/env bash
# Runs one step of the Win32 tests under Wine, in the test prefix of the build folder.
#   wine-run.sh WINE WINESERVER PREFIX MODULE_DIR STEP
# Steps: setup (a fresh prefix), cleanup (ends its wineserver), and the test steps,
# which run the test client's commands of the same name.
set -euo pipefail
wine=$1 wineserver=$2 prefix=$3 module_dir=$4 step=$5

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installers: the tests need neither, and there is no network.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

ocx="$module_dir/Sorvanel.ocx"
client="$module_dir/sorvanel-wine-test.exe"
# The kit steps register a fresh copy of the kit, with its parameters and file tree,
# from a folder of their own, so that a run leaves the build's kit as it was.
kit_run="$(dirname "$prefix")/kit-run"
kit="$kit_run/SorvanelKit.dll"

# Every Wine program of a step gets a bounded time, so a stray dialog cannot hang CI.
run() { timeout --kill-after=5 90 "$wine" "$@"; }

fresh_kit() {
  rm -rf "$kit_run"
  mkdir -p "$kit_run"
  cp "$module_dir/SorvanelKit.dll" "$module_dir/SorvanelKit.parameters" "$kit_run/"
  cp -r "$module_dir/SorvanelKit.files" "$kit_run/"
}

# The folder as a Windows program names it: Wine's drive Z: is the Unix root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

case "$step" in
  setup)
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$prefix"
    mkdir -p "$prefix"
    timeout 150 "$wine" wineboot -i
    "$wineserver" -w
    # Windows, timers and painting without a display.
    run reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
    "$wineserver" -w
    echo "Wine prefix ready: $prefix"
    ;;
  cleanup)
    "$wineserver" -k 2>/dev/null || true
    echo "wineserver ended"
    ;;
  registration)
    run regsvr32 /s "$ocx"
    run "$client" registered "$ocx"
    run regsvr32 /s /u "$ocx"
    run "$client" unregistered "$ocx"
    ;;
  dispatch | unload | hosted | picture | unreachable)
    run regsvr32 /s "$ocx"
    status=0
    run "$client" "$step" "$ocx" || status=$?
    run regsvr32 /s /u "$ocx"
    exit $status
    ;;
  kit)
    fresh_kit
    run regsvr32 /s "$ocx"
    run regsvr32 /s "$kit"
    status=0
    run "$client" kit "$ocx" "$(windows_path "$kit_run")" || status=$?
    run regsvr32 /s /u "$kit"
    run regsvr32 /s /u "$ocx"
    exit $status
    ;;
  kit_absent)
    # Registered and unregistered again: what the kit leaves behind must not be usable.
    fresh_kit
    run regsvr32 /s "$ocx"
    run regsvr32 /s "$kit"
    run regsvr32 /s /u "$kit"
    status=0
    run "$client" absent "$ocx" || status=$?
    run regsvr32 /s /u "$ocx"
    exit $status
    ;;
  kit_host)
    # The test container from the command line: a press let go early, then one held
    # until the host is asked to execute a function.
    fresh_kit
    run regsvr32 /s "$ocx"
    run regsvr32 /s "$kit"
    status=0
    (cd "$kit_run" && run "$module_dir/SorvanelHost.exe" press 11 wait 400 release 11 \
      press 11 until-function 10000 release 11) || status=$?
    executed=$(tr -d '\r' < "$kit_run/SorvanelKit.log" | grep '^ExecuteFunction' || true)
    if [ "$executed" != "ExecuteFunction 1311" ]; then
      echo "expected one ExecuteFunction 1311 in the kit's record, found: ${executed:-none}"
      status=1
    fi
    run regsvr32 /s /u "$kit"
    run regsvr32 /s /u "$ocx"
    exit $status
    ;;
  script)
    # VBScript passes its variables by reference as Variants; Rahmen takes them, Y2 too.
    fresh_kit
    run regsvr32 /s "$ocx"
    run regsvr32 /s "$kit"
    scripts="$(cd "$(dirname "$0")" && pwd)/script"
    status=0
    (cd "$kit_run" && run cscript //nologo "$(windows_path "$scripts/rahmen_variable.vbs")" \
      "$(windows_path "$kit_run/rahmen_variable.txt")") || status=$?
    if ! diff <(tr -d '\r' < "$kit_run/rahmen_variable.txt") "$scripts/rahmen_variable.expected"; then
      echo "the script's calls of Rahmen ended otherwise than expected"
      status=1
    fi
    run regsvr32 /s /u "$kit"
    run regsvr32 /s /u "$ocx"
    exit $status
    ;;
  platform)
    # The panel's container on its own, with the host's controls absent, then from the kit.
    status=0
    run "$module_dir/sorvanel-win32-platform-test.exe" absent || status=$?
    fresh_kit
    run regsvr32 /s "$kit"
    run "$module_dir/sorvanel-win32-platform-test.exe" present || status=$?
    run regsvr32 /s /u "$kit"
    exit $status
    ;;
  *)
    echo "unknown step: $step" >&2
    exit 2
    ;;
esac
