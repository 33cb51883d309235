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

# Alternating rounds: each round runs every command once, the order turned
# by one each round, so that the machine's load falls on all of them alike;
# a command's figure is the median of its rounds with their range, and each
# ratio is taken per round (to the round's first command) and given as the
# median with its range. A command may have a preparation, run untimed
# before each of its runs.
rounds() {
  python3 - "$@" << 'PY'
import statistics, subprocess, sys, time
runs = int(sys.argv[1])
items = sys.argv[2:]
commands = [(items[i], items[i + 1], items[i + 2]) for i in range(0, len(items), 3)]
times = [[] for _ in commands]
def run(cmd):
    return subprocess.run(cmd, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
for name, prep, cmd in commands:  # one warm-up each
    if prep: run(prep)
    run(cmd)
for r in range(runs):
    order = list(range(len(commands)))
    order = order[r % len(order):] + order[:r % len(order)]
    for i in order:
        name, prep, cmd = commands[i]
        if prep: run(prep)
        start = time.perf_counter()
        code = run(cmd)
        times[i].append(time.perf_counter() - start)
        if code != 0:
            sys.exit(f"{name}: exit status {code}")
def ms(v): return f"{v * 1000:.1f} ms"
for (name, _, _), t in zip(commands, times):
    print(f"  {name}: {ms(statistics.median(t))} ({ms(min(t))}-{ms(max(t))}), {len(t)} rounds")
base = commands[0][0]
for i, (name, _, _) in enumerate(commands[1:], start=1):
    ratios = [a / b for a, b in zip(times[i], times[0])]
    print(f"  {name} / {base}: x{statistics.median(ratios):.2f} [{min(ratios):.2f}-{max(ratios):.2f}]")
PY
}

echo "start-up to the first screen ($runs alternating rounds):"
args=()
for i in "${!homes[@]}"; do
  args+=("${names[$i]}" "" "$bin --home ${homes[$i]} --script /dev/null")
done
rounds "$runs" "${args[@]}"

echo "a first start on a new home beside the bare program:"
rounds "$runs" "bare program (--version)" "" "$bin --version" \
  "first start on a new home" "rm -rf $work/first" "$bin --home $work/first --script /dev/null"

# The day an automatic card payment is booked beside another day, on the
# largest book: the start-up chain (the console waits 3 s for it) runs the
# payment. Each payment-day run starts from a copy of the home taken before
# any payment; the other day's home has booked it already.
big="${homes[$((${#homes[@]} - 1))]}"
echo "wait 3" > "$work/wait.txt"
rm -rf "$work/payday-snap" "$work/otherday"
cp -a "$big" "$work/payday-snap"
rm -rf "$work/payday-snap/icloud"
cp -a "$work/payday-snap" "$work/otherday"
"$bin" --home "$work/otherday" --script "$work/wait.txt" > /dev/null
echo "the start-up chain on a card-payment day beside another day:"
rounds "$runs" "start-up, another day" "" "$bin --home $work/otherday --script $work/wait.txt" \
  "start-up, card-payment day" "rm -rf $work/payday && cp -a $work/payday-snap $work/payday" \
  "$bin --home $work/payday --script $work/wait.txt"
