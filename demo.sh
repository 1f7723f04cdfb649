#!/usr/bin/env bash
# Builds the programs and starts a local demo call in this terminal, on a door
# directory made from demo/ (kept in build/demo-door between runs, so the members
# who sign up stay). Delete build/demo-door to start afresh.
#
#     ./demo.sh --make-dir DIR   makes a door directory DIR from demo/ and stops
#
# The door directory gets the door's own file modes, not those of the checkout: its
# files 0660 and its two stand-in utilities 0770, less the umask, as the door makes its
# data files (USERS.DAT holds the members' passwords).
set -euo pipefail
cd "$(dirname "$0")"

make_door_dir() {
  local dir=$1 mask file mode
  mask=$(umask)
  mkdir -p "$dir"
  chmod "$(printf '%o' $((0770 & ~mask)))" "$dir"
  for file in demo/*; do
    if [ -x "$file" ]; then mode=$((0770 & ~mask)); else mode=$((0660 & ~mask)); fi
    install -m "$(printf '%o' "$mode")" "$file" "$dir"/
  done
}

if [ "${1:-}" = "--make-dir" ]; then
  [ $# -eq 2 ] || { echo "usage: ./demo.sh [--make-dir DIR]" >&2; exit 2; }
  [ ! -e "$2" ] || { echo "demo: $2 is there already; give a new directory" >&2; exit 1; }
  make_door_dir "$2"
  echo "demo: made the door directory $2 from demo/"
  exit 0
fi

# The door's screen is 80 x 25: a smaller terminal is told first how to get there (the
# door shows the top of its screen meanwhile, and the size it needs on the last row).
if size=$(stty size </dev/tty 2>/dev/null) && read -r rows cols <<<"$size" && { [ "$rows" -lt 25 ] || [ "$cols" -lt 80 ]; }; then
  echo "demo: this terminal is $cols x $rows; for 80 x 25 enlarge the window or run printf '\\e[8;25;80t'" \
    "(xterm and most others); the door redraws itself when the size changes"
fi

echo "demo: configuring the build in build/ ..."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "demo: building heartwynder (the first time takes a minute or two) ..."
cmake --build build --target heartwynder -j"$(nproc)" >/dev/null
door=build/demo-door
if [ ! -d "$door" ]; then
  echo "demo: making the door directory $door from demo/ ..."
  make_door_dir "$door"
fi
echo "demo: starting the call (the terminal should be at least 80 x 25) ..."
cd "$door"
exec ../bin/heartwynder HEARTWYN.CFG
