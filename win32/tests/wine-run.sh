#!/usr/bin/env bash
# Runs one step of the Win32 tests under Wine, in a prefix of its own made from the template
# prefix of the build folder.
#   wine-run.sh WINE WINESERVER PREFIX MODULE_DIR ARCH STEP
# WINE is the loader of the module's bitness (ARCH x64: wine64, x86: wine) and MODULE_DIR
# the folder of that bitness's build. The prefix is 64-bit; a 32-bit module registers
# into its 32-bit view with the 32-bit regsvr32. Steps: setup (a fresh template PREFIX),
# cleanup (checks that no step wrote into it), and the test steps, which run the test
# client's commands of the same name. Each test step runs in its own copy of the template,
# with its own registry and wineserver, so that the steps run side by side and none sees
# what another registered.
set -euo pipefail
wine=$1 wineserver=$2 prefix=$3 module_dir=$4 arch=$5 step=$6

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installers: the tests need neither, and there is no network.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

# When the template was made: a file of it changed later was written through a step's copy.
made="$prefix.made"
# The step's own folder: its prefix, and the kit it registers.
work="$(dirname "$prefix")/steps/$arch.$step"
if [ "$step" != setup ] && [ "$step" != cleanup ]; then
  [ -e "$made" ] || { echo "no template prefix: the step win32.wine_prefix makes it" >&2; exit 1; }
  rm -rf "$work"
  mkdir -p "$work"
  # Wine's 1.3 GB of system files are linked, not copied: Wine only reads them. The registry
  # files are the step's own, and so is every file Wine makes.
  cp -al "$prefix" "$work/prefix"
  for reg in "$prefix"/*.reg; do cp --remove-destination "$reg" "$work/prefix/"; done
  export WINEPREFIX="$work/prefix"
  trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
fi

ocx="$module_dir/Sorvanel.ocx"
client="$module_dir/sorvanel-wine-test.exe"
# The kit steps register a fresh copy of the kit, with its parameters and file tree,
# from a folder of their own, so that a run leaves the build's kit as it was.
kit_run="$work/kit"
kit="$kit_run/SorvanelKit.dll"

# Every Wine program of a step gets a bounded time, so a stray dialog cannot hang CI.
run() { timeout --kill-after=5 90 "$wine" "$@"; }
# The registration program and the script host of the module's own bitness.
if [ "$arch" = x86 ]; then
  regsvr32='C:\windows\syswow64\regsvr32.exe' wscript='C:\windows\syswow64\wscript.exe'
else
  regsvr32='C:\windows\system32\regsvr32.exe' wscript='C:\windows\system32\wscript.exe'
fi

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
    touch "$made"
    echo "Wine prefix ready: $prefix"
    ;;
  cleanup)
    "$wineserver" -k 2>/dev/null || true
    changed=$(find "$prefix" -newer "$made" -type f)
    if [ -n "$changed" ]; then
      echo "a step wrote into the template prefix through its copy:"
      echo "$changed"
      exit 1
    fi
    echo "the template prefix is as it was made"
    ;;
  registration)
    run "$regsvr32" /s "$ocx"
    run "$client" registered "$ocx"
    run "$regsvr32" /s /u "$ocx"
    run "$client" unregistered "$ocx"
    ;;
  dispatch | unload | hosted | many | picture | unreachable)
    run "$regsvr32" /s "$ocx"
    status=0
    run "$client" "$step" "$ocx" || status=$?
    run "$regsvr32" /s /u "$ocx"
    exit $status
    ;;
  kit)
    fresh_kit
    run "$regsvr32" /s "$ocx"
    run "$regsvr32" /s "$kit"
    status=0
    run "$client" kit "$ocx" "$(windows_path "$kit_run")" || status=$?
    run "$regsvr32" /s /u "$kit"
    run "$regsvr32" /s /u "$ocx"
    exit $status
    ;;
  lifetime)
    # With Wine's heap checking, which fills freed blocks: a use after the release shows as a
    # crash or as the heap's complaint, which fails the step.
    fresh_kit
    run "$regsvr32" /s "$ocx"
    run "$regsvr32" /s "$kit"
    status=0
    output="$kit_run/lifetime.out"
    WINEDEBUG=warn+heap run "$client" lifetime "$ocx" "$(windows_path "$kit_run")" >"$output" 2>&1 || status=$?
    # The client's lines, then Wine's complaints of the heap ("0024:warn:heap:...") if any.
    tr -d '\r' <"$output" | grep -avE '^[0-9a-f]+:(fixme|warn|err|trace):' || true
    if grep -aE '^[0-9a-f]+:(warn|err):heap' "$output"; then
      echo "the heap checks complained"
      status=1
    fi
    run "$regsvr32" /s /u "$kit"
    run "$regsvr32" /s /u "$ocx"
    exit $status
    ;;
  kit_absent)
    # Registered and unregistered again: what the kit leaves behind must not be usable.
    fresh_kit
    run "$regsvr32" /s "$ocx"
    run "$regsvr32" /s "$kit"
    run "$regsvr32" /s /u "$kit"
    status=0
    run "$client" absent "$ocx" || status=$?
    run "$regsvr32" /s /u "$ocx"
    exit $status
    ;;
  kit_host)
    # The test container from the command line: a press let go early, then one held
    # until the host is asked to execute a function.
    fresh_kit
    run "$regsvr32" /s "$ocx"
    run "$regsvr32" /s "$kit"
    status=0
    (cd "$kit_run" && run "$module_dir/SorvanelHost.exe" press 11 wait 400 release 11 \
      press 11 until-function 10000 release 11) || status=$?
    executed=$(tr -d '\r' < "$kit_run/SorvanelKit.log" | grep '^ExecuteFunction' || true)
    if [ "$executed" != "ExecuteFunction 1311" ]; then
      echo "expected one ExecuteFunction 1311 in the kit's record, found: ${executed:-none}"
      status=1
    fi
    # A picture of the panel replaces the file of that name whole, and leaves nothing beside it;
    # a device's name is no file to write.
    printf 'old' > "$kit_run/panel.bmp"
    before=$(ls -A "$kit_run")
    shown=$(cd "$kit_run" && run "$module_dir/SorvanelHost.exe" wait 200 picture panel.bmp | tr -d '\r') || status=1
    size=$(sed -n 's/^the control runs at \([0-9]*\) x \([0-9]*\)$/\1 \2/p' <<<"$shown")
    read -r width height <<<"${size:-0 0}"
    expected=$((54 + (width * 3 + 3) / 4 * 4 * height))
    if [ "$(head -c 2 "$kit_run/panel.bmp")" != BM ] || [ "$(stat -c %s "$kit_run/panel.bmp")" != "$expected" ] ||
       [ "$(ls -A "$kit_run")" != "$before" ]; then
      echo "expected panel.bmp to be a whole bitmap of $width x $height ($expected bytes) and nothing beside it"
      ls -lA "$kit_run"
      status=1
    fi
    if (cd "$kit_run" && run "$module_dir/SorvanelHost.exe" picture NUL.bmp >/dev/null 2>&1); then
      echo "expected SorvanelHost to refuse to write its picture to NUL.bmp"
      status=1
    fi
    run "$regsvr32" /s /u "$kit"
    run "$regsvr32" /s /u "$ocx"
    exit $status
    ;;
  side_by_side)
    # Both bitnesses in the one prefix: MODULE_DIR holds x64/ and x86/, WINE is the
    # 64-bit loader and SORVANEL_WINE32 the 32-bit one.
    wine32=${SORVANEL_WINE32:?the 32-bit Wine loader}
    run64() { timeout --kill-after=5 90 "$wine" "$@"; }
    run32() { timeout --kill-after=5 90 "$wine32" "$@"; }
    reg64='C:\windows\system32\regsvr32.exe' reg32='C:\windows\syswow64\regsvr32.exe'
    ocx64=$module_dir/x64/Sorvanel.ocx ocx32=$module_dir/x86/Sorvanel.ocx
    client64=$module_dir/x64/sorvanel-wine-test.exe client32=$module_dir/x86/sorvanel-wine-test.exe
    status=0
    expect() {
      echo "-- $*"
      "$@" || { echo "FAILED: $*"; status=1; }
    }
    expect run64 "$reg64" /s "$ocx64"
    expect run32 "$reg32" /s "$ocx32"
    # Each client finds its own module and its own entry of the type library, creates the
    # control by ProgID, calls it and hosts it in its own container.
    for command in registered dispatch hosted; do
      expect run64 "$client64" "$command" "$ocx64"
      expect run32 "$client32" "$command" "$ocx32"
    done
    # The kits side by side: the 64-bit one serves the 64-bit client after the 32-bit one went.
    kit64=$kit_run-x64 kit32=$kit_run-x86
    for bits in 64 32; do
      folder=$kit64 from=$module_dir/x64
      [ "$bits" = 32 ] && folder=$kit32 from=$module_dir/x86
      rm -rf "$folder" && mkdir -p "$folder"
      cp "$from/SorvanelKit.dll" "$from/SorvanelKit.parameters" "$folder/"
      cp -r "$from/SorvanelKit.files" "$folder/"
    done
    # A kit of the other bitness only is as good as none: each control reports 429 under the
    # kit's ProgIDs, as for an absent kit.
    expect run64 "$reg64" /s "$kit64/SorvanelKit.dll"
    expect run32 "$client32" absent "$ocx32"
    expect run64 "$reg64" /s /u "$kit64/SorvanelKit.dll"
    expect run32 "$reg32" /s "$kit32/SorvanelKit.dll"
    expect run64 "$client64" absent "$ocx64"
    expect run32 "$reg32" /s /u "$kit32/SorvanelKit.dll"
    expect run64 "$reg64" /s "$kit64/SorvanelKit.dll"
    expect run32 "$reg32" /s "$kit32/SorvanelKit.dll"
    expect run32 "$reg32" /s /u "$kit32/SorvanelKit.dll"
    expect run32 "$reg32" /s /u "$kit32/SorvanelKit.dll"
    expect run64 "$client64" kit "$ocx64" "$(windows_path "$kit64")"
    expect run64 "$reg64" /s /u "$kit64/SorvanelKit.dll"
    # One goes, twice: the other keeps all it needs; then the other way round.
    expect run32 "$reg32" /s /u "$ocx32"
    expect run32 "$reg32" /s /u "$ocx32"
    expect run32 "$client32" unserved "$ocx32"
    expect run64 "$client64" registered "$ocx64"
    expect run32 "$reg32" /s "$ocx32"
    expect run64 "$reg64" /s /u "$ocx64"
    expect run64 "$reg64" /s /u "$ocx64"
    expect run64 "$client64" unserved "$ocx64"
    expect run32 "$client32" registered "$ocx32"
    # The last one takes everything with it.
    expect run32 "$reg32" /s /u "$ocx32"
    expect run64 "$client64" unregistered "$ocx64"
    expect run32 "$client32" unregistered "$ocx32"
    exit $status
    ;;
  script)
    # VBScript passes its variables by reference as Variants; Rahmen takes them, Y2 too.
    fresh_kit
    run "$regsvr32" /s "$ocx"
    run "$regsvr32" /s "$kit"
    scripts="$(cd "$(dirname "$0")" && pwd)/script"
    status=0
    (cd "$kit_run" && run "$wscript" //nologo "$(windows_path "$scripts/rahmen_variable.vbs")" \
      "$(windows_path "$kit_run/rahmen_variable.txt")") || status=$?
    if ! diff <(tr -d '\r' < "$kit_run/rahmen_variable.txt") "$scripts/rahmen_variable.expected"; then
      echo "the script's calls of Rahmen ended otherwise than expected"
      status=1
    fi
    run "$regsvr32" /s /u "$kit"
    run "$regsvr32" /s /u "$ocx"
    exit $status
    ;;
  files)
    # The platform's files: what is no regular file on a disk, and write-backs stopped midway.
    status=0
    run "$module_dir/sorvanel-win32-files-test.exe" names || status=$?
    run "$module_dir/sorvanel-win32-files-test.exe" write-back || status=$?
    exit $status
    ;;
  platform)
    # The panel's container on its own, with the host's controls absent, then from the kit.
    status=0
    run "$module_dir/sorvanel-win32-platform-test.exe" absent || status=$?
    fresh_kit
    run "$regsvr32" /s "$kit"
    run "$module_dir/sorvanel-win32-platform-test.exe" present || status=$?
    run "$regsvr32" /s /u "$kit"
    exit $status
    ;;
  *)
    echo "unknown step: $step" >&2
    exit 2
    ;;
esac
