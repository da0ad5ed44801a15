#!/usr/bin/env bash
# Installs what is missing, builds the sanitized test build (clang) and runs the whole test suite, among it a
# few seconds of each fuzz target of the file loaders. Exits non-zero on any build or test failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake --preset test
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"
