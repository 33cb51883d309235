#!/usr/bin/env bash
# One round of a fuzz target as scripts/run-fuzz runs it (its options, a
# fresh corpus plus the seeds), pinned to one core; prints the target, the
# runs and the runs per CPU second (user + system):
#   bench/fuzz_rate.sh FUZZ_BUILD NAME CORE [SECONDS]
# FLOOR=1 runs the target's floor of bench/fuzz_floor (NAME_floor) instead.
set -euo pipefail
build="$(cd "$1" && pwd)"; name="$2"; core="$3"; seconds="${4:-10}"
cd "$(dirname "$0")/.."
binary="$build/tests/fuzz/${name}_fuzz"
[ "${FLOOR:-0}" = 1 ] && binary="$build/bench/fuzz_floor/${name}_floor"
[ -x "$binary" ] || { echo "no $binary" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source scripts/fuzz-options.sh
fuzz_flags "$name"
args=("$work/corpus")
mkdir -p "$work/corpus"
[ -d "tests/fuzz/seeds/$name" ] && args+=("tests/fuzz/seeds/$name")
/usr/bin/time -f "%U %S" -o "$work/time" taskset -c "$core" "$binary" "${args[@]}" \
  -max_total_time="$seconds" "${fuzz_flags[@]}" -artifact_prefix="$work/" > "$work/log" 2>&1
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$')
read -r user system < "$work/time"
python3 -c "print('$name', $runs, round($runs / ($user + $system)))"
