#!/usr/bin/env bash
# The soak: builds the door and the soak driver, then runs many door copies at once on one
# fresh door directory for a while, killing some calls at random, and checks every data
# file afterwards. Takes as long as --seconds says (two minutes unless told); not part of
# ./test.sh. Any option is passed to the driver (see its usage: --doors, --seconds,
# --kill-percent, --callers-each, --seed). Exit code 0 when every file agrees with the
# others and every call that was not killed went as the caller meant.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target heartwynder hw_soak -j"$(nproc)" >/dev/null
dir=$(mktemp -d /tmp/hwsoak.XXXXXX)
echo "door directory: $dir (kept for a look)"
exec build/tests/hw_soak --door=build/bin/heartwynder --dir="$dir" "$@"
