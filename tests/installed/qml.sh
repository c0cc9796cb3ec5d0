#!/usr/bin/env bash
# qml.sh QML_DIR VERSION QMLLINT QMLIMPORTSCANNER QML
# The installed QML module Sorvanel (in QML_DIR, of VERSION major.minor) as Qt's tools and
# its engine see it: a user's file passes qmllint without a word and qmlimportscanner finds
# the module there; "import Sorvanel" of the module's own versions loads, a later one is
# refused (2.11 too: Qt 6.4 registers a type at each revision of its base QQuickItem, up to 2.11).
set -u
qml_dir=$1 version=$2 qmllint=$3 scanner=$4 qml=$5
major=${version%%.*} minor=${version#*.}
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}
[ -f "$qml_dir/Sorvanel/qmldir" ] || { echo "no module Sorvanel in $qml_dir"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/user.qml" "$work/"

said=$("$qmllint" -I "$qml_dir" "$work/user.qml" 2>&1)
status=$?
[ "$status" -eq 0 ] && [ -z "$said" ] || fail "qmllint of a user's file exited with $status: $said"

scan=$("$scanner" -rootPath "$work" -importPath "$qml_dir" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "qmlimportscanner exited with $status: $scan"
grep -qF "\"path\": \"$qml_dir/Sorvanel\"" <<<"$scan" || fail "qmlimportscanner did not find Sorvanel in $qml_dir: $scan"

# VERSION LOADS: a file importing Sorvanel VERSION loads (1) or is refused (0).
mkdir -m 700 "$work/runtime"
while read -r asked loads; do
  printf 'import QtQuick\nimport Sorvanel %s\nItem { Component.onCompleted: Qt.quit() }\n' "$asked" >"$work/v.qml"
  said=$(QML_IMPORT_PATH=$qml_dir QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime timeout 30 "$qml" "$work/v.qml" 2>&1)
  status=$?
  if [ "$loads" = 1 ]; then
    [ "$status" -eq 0 ] || fail "import Sorvanel $asked did not load ($status): $said"
  elif [ "$status" -eq 0 ] || ! grep -qF "module \"Sorvanel\" version $asked is not installed" <<<"$said"; then
    fail "import Sorvanel $asked was not refused ($status): $said"
  fi
done <<EOF2
$major.0 1
$major.$minor 1
$major.$((minor + 1)) 0
$major.$((minor > 11 ? minor + 10 : 11)) 0
$((major + 1)).0 0
EOF2

if [ "$failures" -ne 0 ]; then
  echo "$failures of the QML module's checks failed"
  exit 1
fi
echo "qmllint and qmlimportscanner take the module in $qml_dir; its versions load as they say"
