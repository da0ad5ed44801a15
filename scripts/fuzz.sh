#!/usr/bin/env bash
# Fuzzes the game's file loaders for longer than the test suite does (a few seconds each there).
#   scripts/fuzz.sh [SECONDS] [TARGET...]     each target (default: all) runs SECONDS (default 600)
# Builds the fuzz targets of the test build (clang with libFuzzer and the sanitizers). Inputs found go on growing
# the corpus in build/test/fuzz-corpus/<target>; an input that fails is written to build/test/fuzz-artifacts and
# the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
seconds=${1:-600}
shift || true
jobs=$(nproc)
cmake --preset test >/dev/null
cmake --build --preset fuzz -j "$jobs"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp | sed 's/^fuzz_//')"); done
fi
status=0
for t in "${targets[@]}"; do
  echo "== fuzz_$t for $seconds s"
  mkdir -p "build/test/fuzz-corpus/$t" build/test/fuzz-artifacts
  if ! SDL_VIDEODRIVER=offscreen "build/test/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="build/test/fuzz-artifacts/$t-" \
      "build/test/fuzz-corpus/$t" "build/test/fuzz/seeds/$t"; then
    status=1
  fi
done
exit $status
