#!/usr/bin/env bash
# Whole-program start-up: mirabook starts on a data home, reaches its first
# screen and exits (an empty script), on an empty store and on generated
# books of 100k and 1M records (tools/make-book). Start-up should not grow
# with the records beyond the figures it computes; the ratios to the empty
# store show whether it does. The books end on the day of the run, so the
# first screen opens a month with records. Also the first run on a new home,
# the bare cost of loading the program (--version), and the start-up chain
# on the day an automatic card payment is booked beside another day.
# Usage: bench/startup.sh BUILD_DIR   (QUICK=1: fewer runs, no 1M book)
# Books are kept in BUILD_DIR/bench-books (or MIRABOOK_BENCH_BOOKS) between runs.
set -euo pipefail
build="${1:-build}"
bin="$build/src/app/mirabook"
makebook="$build/tools/make-book"
books="${MIRABOOK_BENCH_BOOKS:-$build/bench-books}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
runs=10
sizes=(100000 1000000)
if [ "${QUICK:-0}" = 1 ]; then
  runs=3
  sizes=(100000)
fi

# Homes: an empty store (made by one start), and one per book size.
mkdir -p "$books"
homes=("$work/empty")
names=("empty store")
"$bin" --home "$work/empty" --script /dev/null > /dev/null
for n in "${sizes[@]}"; do
  # A book ends on the day of the run, so the first screen opens a month with
  # records; a new day makes new books.
  home="$books/startup-home-$n-$(date -u +%Y%m%d)"
  if [ ! -e "$home/.made" ]; then
    rm -rf "$home"
    echo "writing a book of $n records into $home"
    "$makebook" --home "$home" --records "$n" > /dev/null
    touch "$home/.made"
  fi
  homes+=("$home")
  names+=("$n records")
done

if command -v hyperfine > /dev/null; then
  cmds=()
  for i in "${!homes[@]}"; do
    cmds+=(-n "start-up to first screen, ${names[$i]}" "$bin --home ${homes[$i]} --script /dev/null")
  done
  hyperfine --runs "$runs" --warmup 1 --shell=none --export-json "$work/times.json" "${cmds[@]}"
  # Each run starts from a new home, so the first-run data is made every time.
  hyperfine --runs "$runs" --warmup 1 --shell=none \
    --prepare "rm -rf $work/first" \
    -n "first start on a new home" "$bin --home $work/first --script /dev/null" \
    -n "bare program (--version)" "$bin --version"
  # The day an automatic card payment is booked beside another day, on the
  # largest book: the start-up chain (the console waits 3 s for it) runs
  # the payment. Each payment-day run starts from a copy of the home taken
  # before any payment; the other day's home has booked it already.
  big="${homes[$((${#homes[@]} - 1))]}"
  echo "wait 3" > "$work/wait.txt"
  rm -rf "$work/payday-snap" "$work/otherday"
  cp -a "$big" "$work/payday-snap"
  rm -rf "$work/payday-snap/icloud"
  cp -a "$work/payday-snap" "$work/otherday"
  "$bin" --home "$work/otherday" --script "$work/wait.txt" > /dev/null
  printf '#!/bin/sh\nrm -rf "%s/payday" && cp -a "%s/payday-snap" "%s/payday"\n' \
    "$work" "$work" "$work" > "$work/prepare.sh"
  chmod +x "$work/prepare.sh"
  hyperfine --runs "$runs" --shell=none \
    --prepare "$work/prepare.sh" -n "start-up, card-payment day" \
    "$bin --home $work/payday --script $work/wait.txt" \
    --prepare true -n "start-up, another day" "$bin --home $work/otherday --script $work/wait.txt"
  python3 - "$work/times.json" << 'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base = results[0]["mean"]
print("start-up (mean):")
for r in results:
    print(f"  {r['command']}: {r['mean'] * 1000:.1f} ms, x{r['mean'] / base:.2f} of the empty store")
PY
else
  echo "hyperfine is missing; timing $runs runs with date"
  for i in "${!homes[@]}"; do
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do
      "$bin" --home "${homes[$i]}" --script /dev/null > /dev/null
    done
    end=$(date +%s%N)
    echo "start-up to first screen, ${names[$i]}: $(( (end - start) / runs / 1000000 )) ms per run"
  done
fi
