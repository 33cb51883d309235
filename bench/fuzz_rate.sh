#!/usr/bin/env bash
# One round of a fuzz target as scripts/run-fuzz runs it (its flags, a fresh
# corpus plus the seeds), pinned to one core; prints the target, the runs and
# the runs per CPU second (user + system):
#   bench/fuzz_rate.sh FUZZ_BUILD NAME CORE [SECONDS]
# A floor of bench/fuzz_floor runs the same way: NAME_floor in place of
# NAME_fuzz when FLOOR=1.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"; name="$2"; core="$3"; seconds="${4:-10}"
binary="$build/tests/fuzz/${name}_fuzz"
if [ "${FLOOR:-0}" = 1 ]; then
  binary="$(find "$build" -name "${name}_floor" -type f -perm -u+x | head -n 1)"
fi
[ -x "$binary" ] || { echo "no $name target in $build" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
seeds="$repo/tests/fuzz/seeds/$name"
# The same input caps as run-fuzz.
case "$name" in
  messages) max_len=256 ;;
  regex | webrequest | piechart) max_len=512 ;;
  intake | legacy) max_len=1024 ;;
  *) max_len=4096 ;;
esac
args=("$work/corpus")
mkdir -p "$work/corpus"
if [ -d "$seeds" ]; then
  args+=("$seeds")
  for seed in "$seeds"/*; do
    [ -f "$seed" ] || continue
    size=$(stat -c %s "$seed")
    [ "$size" -gt "$max_len" ] && max_len=$size
  done
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$repo/tests/lsan.supp}"
/usr/bin/time -f "%U %S" -o "$work/time" taskset -c "$core" "$binary" "${args[@]}" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -max_len="$max_len" \
  -print_final_stats=1 -entropic_feature_frequency_threshold=16 \
  -artifact_prefix="$work/" > "$work/log" 2>&1
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$')
read -r user system < "$work/time"
python3 -c "print('$name', $runs, round($runs / ($user + $system)))"
