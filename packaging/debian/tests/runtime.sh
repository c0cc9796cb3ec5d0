#!/usr/bin/env bash
# runtime.sh PACKAGES VERSION ARCH WORK EXAMPLES GOLDEN_TRACE_SH [QML_CHECK ...]
# Each program's package unpacked alone, with the packages of this source it depends on, into
# a root of its own in WORK, and used there as an integrator would: the runner on every
# example it ships against the expected traces of the sources; sorvanel and sorvanel-quick
# offscreen with a screenshot, on the sample tree they find beside them; and the QML module
# under Qt's tools (QML_CHECK: tests/installed/qml.sh with its arguments after the folder).
set -u
dir=$1 version=$2 arch=$3 work=$4 examples=$5 golden=$6
shift 6
source "$(dirname "$0")/common.sh"
# The programs name their files by the canonical path of their own binary.
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)

unpack "$work/trace" sorvanel-trace sorvanel-data
for scenario in "$examples"/*.scenario; do
  name=$(basename "$scenario" .scenario)
  bash "$golden" "$work/trace/usr/bin/sorvanel-trace" "$work/trace/usr/share/sorvanel/examples/$name.scenario" \
       "$examples/$name.expected.jsonl" || fail "the packaged runner's trace of the packaged $name.scenario is not the expected one"
done

# PNG_SIZE FILE: the width and height in its header.
png_size() {
  local bytes
  bytes=($(od -An -tu1 -j16 -N8 "$1"))
  [ ${#bytes[@]} -eq 8 ] || return 1
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}
# ROOT PROGRAM: the program of the root offscreen for a second, with a screenshot; then once
# more without the root's language table, to see that it took the tree beside it.
shows() {
  local root=$1 program=$2
  local binary=$root/usr/bin/$program tree=$root/usr/share/sorvanel/tree
  mkdir -p "$root/run"
  (
    cd "$root/run" || exit 1
    export XDG_RUNTIME_DIR=$root/run/xdg
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    "$binary" --offscreen --seconds 1 --resolution 1024 --screenshot panel.png >out.txt 2>err.txt
    status=$?
    [ "$status" -eq 0 ] || fail "the packaged $program exited with $status: $(cat err.txt)"
    if [ ! -f panel.png ]; then
      fail "the packaged $program wrote no screenshot: $(cat out.txt err.txt)"
    elif [ "$(png_size panel.png)" != 1024x768 ]; then
      fail "the screenshot of $program is $(png_size panel.png), not 1024x768"
    fi
    [ ! -s err.txt ] || fail "the packaged $program warned on its own sample tree: $(cat err.txt)"
    mv "$tree/Language/Sorvanel.lang" "$root/run/"
    "$binary" --offscreen --seconds 0.2 --resolution 800 --screenshot tree.png >out.txt 2>err.txt
    mv "$root/run/Sorvanel.lang" "$tree/Language/"
    grep -qF "no language table $tree/Language/Sorvanel.lang" err.txt ||
      fail "the packaged $program did not take the tree beside it ($tree): $(cat err.txt)"
    exit "$failures"
  ) || failures=$((failures + $?))
}

unpack "$work/sorvanel" sorvanel sorvanel-data
shows "$work/sorvanel" sorvanel
unpack "$work/quick" qml6-module-sorvanel sorvanel-data
shows "$work/quick" sorvanel-quick
if [ $# -gt 0 ]; then
  check=$1
  shift
  qml_dir=$(dirname "$(find "$work/quick" -name qmldir -path '*/Sorvanel/qmldir')")
  bash "$check" "$(dirname "$qml_dir")" "$@" || fail "the packaged QML module failed Qt's tools"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures of the unpacked packages' checks failed"
  exit 1
fi
echo "each unpacked package runs on its own: the examples, the programs, the QML module"
