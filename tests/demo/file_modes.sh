#!/usr/bin/env bash
# The demo door directory, as demo.sh makes it and as cmake --install puts it, has the
# door's file modes: no member file any other local user may read.
# Usage: file_modes.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 022
fail=0
expect_mode() {
  local file=$1 want=$2 got
  got=$(stat -c %a "$file")
  if [ "$got" != "$want" ]; then echo "$file: mode $got, wanted $want"; fail=1; fi
}

"$src/demo.sh" --make-dir "$work/door" >/dev/null
expect_mode "$work/door" 750
for f in USERS.DAT USERS.IDX MATCH.DAT QUEST.DAT DOOR.SYS HEARTWYN.CFG WELCOME; do expect_mode "$work/door/$f" 640; done
for f in utihigh utiimprt; do expect_mode "$work/door/$f" 750; done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
demo="$work/prefix/share/doc/heartwynder/demo"
for f in USERS.DAT USERS.IDX MATCH.DAT; do expect_mode "$demo/$f" 660; done
expect_mode "$demo" 770
expect_mode "$demo/utihigh" 770
# A copy made from the installed demo is no more open than the door's own files.
cp -r "$demo" "$work/copy"
for f in USERS.DAT USERS.IDX MATCH.DAT; do expect_mode "$work/copy/$f" 640; done
if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
