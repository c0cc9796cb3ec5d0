#!/usr/bin/env bash
# lintian.sh CHANGES OVERRIDES...
# Debian's own checks of the source package and every binary package of CHANGES, pedantic
# and informational and experimental tags too: any tag fails, but those the OVERRIDES files
# keep, each under a comment with the reason (lintian itself flags an override that no
# longer matches).
set -u
changes=$1
shift
status=0
for overrides in "$@"; do
  # An override, or a group of them, stands under the comment that gives the reason.
  explained=0
  line=0
  while IFS= read -r text; do
    line=$((line + 1))
    case $text in
      "#"*) explained=1 ;;
      "") explained=0 ;;
      *) [ "$explained" = 1 ] || { echo "$overrides:$line: an override without its reason above it: $text"; status=1; } ;;
    esac
  done <"$overrides"
done
lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic,experimental \
        "$changes" 2> >(grep -v "running with root privileges" >&2) || status=1
[ "$status" -eq 0 ] && echo "lintian: no tag beyond the overrides, each with its reason"
exit "$status"
