#!/usr/bin/env bash
# Builds the programs and starts a local demo call in this terminal, on a door
# directory made from demo/ (kept in build/demo-door between runs, so the members
# who sign up stay). Delete build/demo-door to start afresh.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target heartwynder -j"$(nproc)" >/dev/null
door=build/demo-door
if [ ! -d "$door" ]; then
  mkdir -p "$door"
  cp -p demo/* "$door"/
fi
cd "$door"
exec ../bin/heartwynder HEARTWYN.CFG
