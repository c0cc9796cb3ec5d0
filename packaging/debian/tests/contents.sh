#!/usr/bin/env bash
# contents.sh RUNTIME_DEB DEV_DEB VERSION ARCH LIBDIR EXAMPLES WITH_PROGRAM [MAN_PAGE...]
# What apt and dpkg see of the two packages: their control fields, the dependencies
# dpkg-shlibdeps found in the programs, and the files each one holds and must not hold.
set -u
runtime=$1 dev=$2 version=$3 arch=$4 libdir=$5 examples=$6 with_program=$7
shift 7
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}
deb_of() { if [ "$1" = runtime ]; then echo "$runtime"; else echo "$dev"; fi; }

while read -r which name value; do
  got=$(dpkg-deb -f "$(deb_of "$which")" "$name")
  [ "$got" = "$value" ] || fail "$which: $name is \"$got\", not \"$value\""
done <<EOF
runtime Package sorvanel
runtime Version $version
runtime Architecture $arch
dev Package libsorvanel-dev
dev Version $version
dev Architecture $arch
EOF

# Each entry of Depends, without its version unless the table gives one; the Qt libraries
# come from dpkg-shlibdeps reading the program, the -dev packages are written by hand.
wanted_depends="runtime libc6
runtime libstdc++6
dev sorvanel (= $version)
dev qt6-base-dev
dev qt6-svg-dev"
if [ "$with_program" = 1 ]; then
  for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6; do wanted_depends+=$'\n'"runtime $library"; done
fi
while read -r which wanted; do
  depends=$(dpkg-deb -f "$(deb_of "$which")" Depends)
  found=0
  while read -r entry; do
    if [ "$entry" = "$wanted" ] || [ "${entry%% (*}" = "$wanted" ]; then found=1; fi
  done < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//')
  [ "$found" = 1 ] || fail "$which: Depends has no $wanted: \"$depends\""
done <<<"$wanted_depends"

list() { dpkg-deb -c "$1" | awk '{ name = $6; for (i = 7; i <= NF; i++) name = name " " $i; print name }'; }
runtime_files=$(list "$runtime")
dev_files=$(list "$dev")
has() {
  grep -qxF "$2" <<<"$(if [ "$1" = runtime ]; then echo "$runtime_files"; else echo "$dev_files"; fi)" ||
    fail "$1: no $2"
}

has runtime ./usr/bin/sorvanel-trace
[ "$with_program" = 1 ] && has runtime ./usr/bin/sorvanel
has runtime ./usr/share/sorvanel/tree/Sorvanel/Sorvanel.ini
has runtime ./usr/share/sorvanel/tree/Language/Sorvanel.lang
has runtime ./usr/share/sorvanel/tree/Standard/service_1024.bmp
has runtime "./usr/share/sorvanel/assets/tree -> ../tree"
has runtime ./usr/share/sorvanel/examples/tree/Sorvanel/Sorvanel.ini
for scenario in "$examples"/*.scenario; do
  name=$(basename "$scenario" .scenario)
  has runtime "./usr/share/sorvanel/examples/$name.scenario"
  has runtime "./usr/share/sorvanel/examples/$name.expected.jsonl"
done
for page in "$@"; do has runtime "./usr/share/man/man1/$page.1.gz"; done
for doc in copyright changelog.gz; do
  has runtime "./usr/share/doc/sorvanel/$doc"
  has dev "./usr/share/doc/libsorvanel-dev/$doc"
done
for header in module.h panel/sorvanel.h platform/platform.h host/services.h hosts/file_tree.h \
              hosts/tree_host_service.h; do
  has dev "./usr/include/sorvanel/$header"
done
for file in libsorvanel_core.a libsorvanel_hosts.a cmake/Sorvanel/SorvanelConfig.cmake \
            cmake/Sorvanel/SorvanelConfigVersion.cmake cmake/Sorvanel/SorvanelTargets.cmake; do
  has dev "./usr/$libdir/$file"
done
if [ "$with_program" = 1 ]; then
  has dev ./usr/include/sorvanel/qt/panel_widget.h
  has dev "./usr/$libdir/libsorvanel_qt.a"
  has dev "./usr/$libdir/cmake/Sorvanel/SorvanelQtTargets.cmake"
fi

# Each file in one package only, all under /usr, nothing of the source checkout.
while read -r path; do fail "runtime: $path belongs to libsorvanel-dev"; done < <(
  grep -E '^\./usr/include/|\.a$|/cmake/' <<<"$runtime_files")
while read -r path; do fail "dev: $path belongs to sorvanel"; done < <(
  grep -E '^\./usr/bin/|^\./usr/share/(sorvanel|man)/' <<<"$dev_files")
while read -r path; do fail "a file outside /usr: $path"; done < <(
  grep -vE '^\./usr/' <<<"$runtime_files"$'\n'"$dev_files" | grep -vxF './')
while read -r path; do fail "a file of the checkout: $path"; done < <(
  grep -E '/\.git|README\.md$' <<<"$runtime_files"$'\n'"$dev_files")

copyright=$(dpkg-deb --fsys-tarfile "$runtime" | tar -xO ./usr/share/doc/sorvanel/copyright | head -n 1)
[ "$copyright" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "runtime: the copyright file is not in the machine-readable format: $copyright"

if [ "$failures" -ne 0 ]; then
  echo "$failures of the packages' checks failed"
  exit 1
fi
echo "both packages hold what they should"
