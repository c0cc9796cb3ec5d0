#!/usr/bin/env bash
# golden-trace.sh TRACE SCENARIO EXPECTED
# Runs the scenario with the scenario runner and compares what it prints with the
# expected trace, byte for byte; on a difference, names the first line that differs.
set -u
trace=$1 scenario=$2 expected=$3
if [ ! -f "$expected" ]; then
  echo "no expected trace $expected: make it with the update-traces target and review it"
  exit 1
fi
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$trace" "$scenario" >"$actual"
status=$?
if [ "$status" -ne 0 ]; then
  echo "sorvanel-trace $scenario exited with $status"
  exit 1
fi
if cmp -s "$expected" "$actual"; then
  exit 0
fi
awk -v expected="$expected" '
  { if ((getline want < expected) <= 0) want = "(the expected trace has ended)"
    if ($0 != want) { printf "line %d differs\n  expected: %s\n  actual:   %s\n", NR, want, $0; found = 1; exit } }
  END { if (!found) { if ((getline want < expected) > 0) printf "line %d differs\n  expected: %s\n  actual:   (the trace has ended)\n", NR + 1, want
                      else print "the traces differ in their line ends" } }' "$actual"
exit 1
