#!/usr/bin/env bash
# What cmake --install puts in place (tree), or what the Debian package made by
# cpack -G DEB holds (deb): the three programs stripped, the five man pages, the guide,
# and the example door directory with the modes the door gives its files.
#
#   check_install.sh BUILD_DIR tree|deb
set -euo pipefail
build=$1
kind=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "MODE PATH" for every file and directory under the install prefix, PATH from the prefix.
listing=$work/listing
case $kind in
tree)
  cmake --install "$build" --prefix "$work/root" >/dev/null
  (cd "$work/root" && find . -mindepth 1 -printf '%m %P\n') | sort -k2 >"$listing"
  for program in heartwynder HW-UTIL HWCVT; do
    if readelf -S "$work/root/bin/$program" | grep -qE '\.symtab|\.debug_'; then
      echo "bin/$program is installed with its symbols"
      exit 1
    fi
  done
  ;;
deb)
  command -v dpkg-deb >/dev/null || { echo "dpkg-deb is missing: no package to check"; exit 77; }
  (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
  deb=$(ls "$work"/package/*.deb)
  prefix=$(sed -n 's/^set(CPACK_PACKAGING_INSTALL_PREFIX "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
  # "-rwxr-xr-x root/root 785648 2026-12-21 09:16 ./usr/bin/heartwynder" as "755 bin/heartwynder"
  dpkg-deb -c "$deb" | awk -v prefix="./${prefix#/}/" '
    function octal(p,   m, i, d) {
      m = 0
      for (i = 2; i <= 10; i += 3) {
        d = (substr(p, i, 1) == "r" ? 4 : 0) + (substr(p, i + 1, 1) == "w" ? 2 : 0) + (substr(p, i + 2, 1) ~ /[xs]/ ? 1 : 0)
        m = m * 10 + d
      }
      return m
    }
    index($6, prefix) == 1 { path = substr($6, length(prefix) + 1); sub(/\/$/, "", path); if (path != "") print octal($1), path }
  ' | sort -k2 >"$listing"
  dpkg-deb -f "$deb" Depends | grep -q libc6 || { echo "the package depends on no libc6"; exit 1; }
  ;;
esac

expected=$work/expected
{
  for program in heartwynder HW-UTIL HWCVT; do echo "755 bin/$program"; done
  for page in man1/heartwynder.1 man1/HW-UTIL.1 man1/HWCVT.1 man5/heartwynder.cfg.5 man5/quest.dat.5; do
    echo "644 share/man/$page"
  done
  echo "644 share/doc/heartwynder/README.md"
  echo "770 share/doc/heartwynder/demo"
  for f in DOOR.SYS HEARTWYN.CFG QUEST.DAT USERS.DAT WELCOME NEWS; do echo "660 share/doc/heartwynder/demo/$f"; done
  for f in utihigh utiimprt; do echo "770 share/doc/heartwynder/demo/$f"; done
} | sort -k2 >"$expected"
missing=$(join -1 2 -2 2 -v 1 -o 1.1,1.2 "$expected" <(sort -k2 "$listing") || true)
wrong=$(join -1 2 -2 2 -o 1.1,2.1,1.2 "$expected" <(sort -k2 "$listing") | awk '$1 != $2 { print $3 " has mode " $2 ", not " $1 }')
if [ -n "$missing$wrong" ]; then
  [ -z "$missing" ] || echo "not installed: $missing"
  [ -z "$wrong" ] || echo "$wrong"
  echo "--- what was installed:"
  cat "$listing"
  exit 1
fi
echo "$kind: $(wc -l <"$listing") files and directories, the programs stripped, the modes as the door makes them"
