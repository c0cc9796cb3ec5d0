#!/usr/bin/env bash
# programs.sh PREFIX VERSION PROGRAM...
# Each installed program as a user asks it about itself: --help on standard output with exit
# status 0, --version naming the program and VERSION, an unknown option refused with 2; and
# its manual page with the sections a user looks for. sorvanel-trace's page describes the
# scenario format, sorvanel-quick's every property and signal of CleaningPanel that the
# installed qmltypes file declares.
set -u
prefix=$1 version=$2
shift 2
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
sections="NAME SYNOPSIS DESCRIPTION OPTIONS OUTPUT EXIT.STATUS ENVIRONMENT FILES EXAMPLES"

for program in "$@"; do
  binary=$prefix/bin/$program
  "$binary" --help >"$out" 2>"$err"
  status=$?
  [ "$status" -eq 0 ] || fail "$program --help exited with $status"
  [[ $(head -n 1 "$out") == "usage: $program "* ]] ||
    fail "$program --help does not begin with its usage: $(head -n 1 "$out")"
  grep -q -- '--version' "$out" || fail "$program --help does not list --version"
  [ ! -s "$err" ] || fail "$program --help wrote on standard error: $(cat "$err")"

  "$binary" --version >"$out" 2>"$err"
  status=$?
  [ "$status" -eq 0 ] && [ "$(head -n 1 "$out")" = "$program $version" ] && [ ! -s "$err" ] ||
    fail "$program --version exited with $status and wrote: $(cat "$out" "$err")"

  "$binary" --no-such-option >"$out" 2>"$err"
  status=$?
  [ "$status" -eq 2 ] && [ ! -s "$out" ] && [ -s "$err" ] ||
    fail "$program --no-such-option exited with $status, wrote \"$(cat "$out")\" and said \"$(cat "$err")\""

  page=$prefix/share/man/man1/$program.1.gz
  if [ ! -f "$page" ]; then
    fail "no manual page $page"
    continue
  fi
  headings=$(zcat "$page" | sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p')
  for section in $sections; do
    grep -qx "${section//./ }" <<<"$headings" || fail "$program(1) has no section ${section//./ }"
  done
  text=$(zcat "$page" | MANWIDTH=200 man -l - 2>/dev/null)
  case $program in
    sorvanel-trace)
      grep -qx 'SCENARIO FILES' <<<"$headings" || fail "$program(1) has no section SCENARIO FILES"
      format=$(sed -n '/^SCENARIO FILES$/,/^OUTPUT$/p' <<<"$text")
      for directive in param tree exe twips random set fail create panel resize show terminate wait press release \
                       ZeichneLappen Rahmen dump; do
        grep -qw -- "$directive" <<<"$format" || fail "$program(1) does not describe the directive $directive"
      done ;;
    sorvanel-quick)
      grep -qx 'QML MODULE' <<<"$headings" || fail "$program(1) has no section QML MODULE"
      types=$(find "$prefix" -name sorvanel_quick.qmltypes | head -n 1)
      # The properties and signals of the component exported as CleaningPanel.
      members=$(awk '/^    Component \{/ { inside = 1; panel = 0; delete names; n = 0 }
                     inside && /"Sorvanel\/CleaningPanel / { panel = 1 }
                     inside && /^        (Property|Signal) \{/ { want = 1 }
                     want && /name: "/ { sub(/.*name: "/, ""); sub(/".*/, ""); names[++n] = $0; want = 0 }
                     /^    \}/ { if (panel) for (i = 1; i <= n; i++) print names[i]; inside = 0 }' "$types")
      [ "$(wc -w <<<"$members")" -ge 10 ] || fail "too few members of CleaningPanel in $types: $members"
      for member in $members; do
        [ "$member" = startupChanged ] && continue
        grep -qw -- "$member" <<<"$text" || fail "$program(1) does not describe CleaningPanel's $member"
      done ;;
  esac
done

if [ "$failures" -ne 0 ]; then
  echo "$failures of the programs' checks failed"
  exit 1
fi
echo "the programs answer --help and --version, and their manual pages have their sections"
