#!/usr/bin/env bash
# Whole-program start-up: mirabook starts on an empty data home, reaches its
# first screen and exits (an empty script). Compared with starting the
# program for --version only, the bare cost of loading it.
# Usage: bench/startup.sh BUILD_DIR
set -euo pipefail
build="${1:-build}"
bin="$build/src/app/mirabook"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
: > "$work/empty.txt"
runs=20
if [ "${QUICK:-0}" = 1 ]; then runs=3; fi

if command -v hyperfine > /dev/null; then
  # Each run starts from an empty home, so the first-run data is made every time.
  hyperfine --runs "$runs" --warmup 1 --shell=none \
    --prepare "rm -rf $work/home" \
    -n "start-up to first screen, empty store" \
    "$bin --home $work/home --script $work/empty.txt" \
    -n "bare program (--version)" "$bin --version"
else
  echo "hyperfine is missing; timing $runs runs with date"
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do
    rm -rf "$work/home"
    "$bin" --home "$work/home" --script "$work/empty.txt" > /dev/null
  done
  end=$(date +%s%N)
  echo "start-up to first screen: $(( (end - start) / runs / 1000000 )) ms per run"
fi
