#!/usr/bin/env bash
# runtime.sh RUNTIME_DEB WORK EXAMPLES GOLDEN_TRACE_SH WITH_PROGRAM
# Unpacks the sorvanel package into WORK/root and uses it there as an integrator would:
# the scenario runner on every example it ships, each compared with the expected trace in
# the sources, and the program offscreen with a screenshot, on the sample tree it finds
# beside itself.
set -u
deb=$1 work=$2 examples=$3 golden=$4 with_program=$5
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}
rm -rf "$work"
mkdir -p "$work/root"
dpkg-deb -x "$deb" "$work/root" || exit 1
# The program names its files by the canonical path of its own binary.
root=$(cd "$work/root" && pwd -P)
installed=$root/usr/share/sorvanel/examples

for scenario in "$examples"/*.scenario; do
  name=$(basename "$scenario" .scenario)
  bash "$golden" "$root/usr/bin/sorvanel-trace" "$installed/$name.scenario" "$examples/$name.expected.jsonl" ||
    fail "the packaged runner's trace of the packaged $name.scenario is not the expected one"
done

# PNG_SIZE FILE: the width and height in its header.
png_size() {
  local bytes
  bytes=($(od -An -tu1 -j16 -N8 "$1"))
  [ ${#bytes[@]} -eq 8 ] || return 1
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

if [ "$with_program" = 1 ]; then
  program=$root/usr/bin/sorvanel
  tree=$root/usr/share/sorvanel/tree
  cd "$work" || exit 1
  "$program" --offscreen --seconds 1 --resolution 1024 --screenshot panel.png >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 0 ] || fail "the packaged program exited with $status: $(cat err.txt)"
  if [ ! -f panel.png ]; then
    fail "the packaged program wrote no screenshot: $(cat out.txt err.txt)"
  elif [ "$(head -c 8 panel.png | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    fail "the screenshot is not a PNG file"
  elif [ "$(png_size panel.png)" != 1024x768 ]; then
    fail "the screenshot is $(png_size panel.png), not 1024x768"
  fi
  [ ! -s err.txt ] || fail "the packaged program warned on its own sample tree: $(cat err.txt)"

  # Without its language table the tree the program took shows in the warning: the one
  # beside the binary, not the source checkout's that the build also knows.
  rm "$tree/Language/Sorvanel.lang"
  "$program" --offscreen --seconds 0.2 --resolution 800 --screenshot tree.png >out.txt 2>err.txt
  grep -qF "no language table $tree/Language/Sorvanel.lang" err.txt ||
    fail "the packaged program did not take the tree beside it ($tree): $(cat err.txt)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures of the unpacked package's checks failed"
  exit 1
fi
echo "the unpacked package runs its examples and shows its panel"
