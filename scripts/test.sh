#!/usr/bin/env bash
# Installs what is missing, builds the sanitized test build and runs the whole test suite, then builds the
# fuzz targets of the file loaders (clang) and runs each for a few seconds. Exits non-zero on any build or
# test failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake --preset test
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
