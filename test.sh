#!/usr/bin/env bash
# Builds everything and runs every test (GoogleTest and Google Benchmark required).
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHW_BUILD_TESTS=ON -DHW_BUILD_BENCHMARKS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
