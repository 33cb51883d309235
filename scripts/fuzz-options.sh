# The options every fuzz run takes (run-fuzz, bench/fuzz_rate.sh): source
# it from the repository's root, then `fuzz_flags NAME` sets the array
# fuzz_flags to target NAME's libFuzzer flags.

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# fontconfig's process-lifetime caches, as the sanitizer tests suppress them.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"

fuzz_flags() {
  local name="$1" seeds="tests/fuzz/seeds/$1" max_len seed size
  # Inputs up to 4 KiB, or as long as the longest seed (a database file is
  # longer, and cut to 4 KiB it would never get past the file header).
  # Readers of short texts get short inputs: a message, a pattern or a
  # request is a few hundred bytes, and longer ones only slow the runs.
  case "$name" in
    messages) max_len=256 ;;
    regex | webrequest | piechart) max_len=512 ;;
    intake | legacy) max_len=1024 ;;
    *) max_len=4096 ;;
  esac
  if [ -d "$seeds" ]; then
    for seed in "$seeds"/*; do
      [ -f "$seed" ] || continue
      size=$(stat -c %s "$seed")
      [ "$size" -gt "$max_len" ] && max_len=$size
    done
  fi
  # A feature seen more than 16 times is no longer rare to the input
  # schedule (libFuzzer's default, 255, keeps nearly every feature of a run
  # of minutes on the rare list, and each run's features are looked up in it
  # one by one: nearly half of a run of the slower targets went there).
  fuzz_flags=(-timeout=20 -rss_limit_mb=3072 -max_len="$max_len" -print_final_stats=1
    -entropic_feature_frequency_threshold=16)
}
