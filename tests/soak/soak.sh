#!/usr/bin/env bash
# The soak: builds the door and the soak driver, then runs many door copies at once on one
# fresh door directory for a while, killing some calls at random, and checks every data
# file afterwards. Takes as long as --seconds says (two minutes unless told); not part of
# ./test.sh, which runs only a few seconds of it. Any option is passed to the driver (see
# its usage: --doors, --seconds, --kill-percent, --callers-each, --seed, --dir, and --pack
# for HW-UTIL packing the member files and the mail beside the doors). Exit code
# 0 when every file agrees with the others and every call that was not killed went as the
# caller meant; otherwise the door directory is kept and named.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target heartwynder HW-UTIL hw_soak -j"$(nproc)" >/dev/null
exec build/tests/hw_soak --door=build/bin/heartwynder --util=build/bin/HW-UTIL "$@"
