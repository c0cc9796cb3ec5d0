# Sourced by the packages' tests, after they set dir (the packages' folder), version and arch.
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}
# PACKAGE: its package file.
deb() {
  if [ "$1" = sorvanel-data ]; then echo "$dir/${1}_${version}_all.deb"; else echo "$dir/${1}_${version}_${arch}.deb"; fi
}
# ROOT PACKAGE...: a fresh root holding the packages, unpacked as dpkg would install them.
unpack() {
  local root=$1 package
  shift
  rm -rf "$root"
  mkdir -p "$root"
  for package in "$@"; do dpkg-deb -x "$(deb "$package")" "$root" || exit 1; done
}
