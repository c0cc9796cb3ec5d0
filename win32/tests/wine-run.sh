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

# Every Wine program of a step gets a bounded time, so a stray dialog cannot hang CI.
run() { timeout --kill-after=5 90 "$wine" "$@"; }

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
  dispatch | unload | hosted | picture)
    run regsvr32 /s "$ocx"
    status=0
    run "$client" "$step" "$ocx" || status=$?
    run regsvr32 /s /u "$ocx"
    exit $status
    ;;
  *)
    echo "unknown step: $step" >&2
    exit 2
    ;;
esac
