#!/usr/bin/env bash
# lintian.sh DEB...
# Debian's own checks of the packages: an error or a warning fails, the informational
# tags (the hardening ones: the build takes no dpkg-buildflags) are shown.
set -u
lintian --display-info --fail-on error,warning "$@" 2> >(grep -v "running with root privileges" >&2)
status=$?
[ "$status" -eq 0 ] && echo "lintian: no errors or warnings"
exit "$status"
