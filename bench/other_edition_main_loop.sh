#!/usr/bin/env bash
# The longest the main loop is held during the restore of an other-edition
# backup in the real program: make-book writes a book of RECORDS records
# (default 300,000) as that edition's backup; mirabook on a fresh home is
# handed the file (--open), answers Yes, then runs `wait STEP` again and
# again. Each wait's echo is stamped as it arrives: the gaps between echoes
# are the main loop's turns plus STEP, the longest one spans the longest hold.
# The program is ended once the book holds every record and a few more
# echoes came.
# GENERATION=N: a backup of that older generation, written by
# bench/other_edition_older.py, in place of make-book's newest one.
# Usage: [OTHER_FILE=F | GENERATION=N] bench/other_edition_main_loop.sh BUILD_DIR [RECORDS] [STEP]
set -euo pipefail
build="${1:-build}"
records="${2:-300000}"
step="${3:-0.02}"
bin="$build/src/app/mirabook"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# OTHER_FILE: a backup made before (by make-book --other-edition with the
# same RECORDS), read in place of a new one; the program reads a copy of it.
if [ -n "${OTHER_FILE:-}" ]; then
  cp "$OTHER_FILE" "$work/handed.sqlite"
elif [ -n "${GENERATION:-}" ]; then
  python3 "$(dirname "$0")/other_edition_older.py" "$work/handed.sqlite" "$GENERATION" "$records"
else
  "$build/tools/make-book" --home "$work/source" --records "$records" --force \
    --other-edition "$work/handed.sqlite" > /dev/null
  rm -rf "$work/source"
fi
printf 'quit\n' > "$work/quit.txt"
"$bin" --home "$work/home" --script "$work/quit.txt" > /dev/null
{ echo 'tap Yes'; for _ in $(seq 200000); do echo "wait $step"; done; } > "$work/script.txt"

records_in() {
  sqlite3 "$work/home/app/Documents/quenta.sqlite" "SELECT COUNT(*) FROM ZINOUTCOME" 2>/dev/null || true
}

mkfifo "$work/out"
perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } printf("%.3f %s", time(), $_) if /^== /' \
  < "$work/out" > "$work/beats.txt" &
stamps=$!
MIRABOOK_LOG=debug "$bin" --home "$work/home" --open "file://$work/handed.sqlite" --script "$work/script.txt" \
  > "$work/out" 2> "$work/log.txt" &
program=$!
# When the store being built is there without a program's open marker (after
# the read: the check), for placing the gaps.
candidate="$work/home/app/Documents/quenta.sqlite.import"
marker="$work/home/app/Documents/.quenta.sqlite.import.open"
state=""
until [ "$(records_in)" = "$records" ]; do
  now="$([ -e "$candidate" ] && echo built || echo none)/$([ -e "$marker" ] && echo open || echo closed)"
  [ "$now" != "$state" ] && perl -MTime::HiRes=time -e 'printf("%.3f %s\n", time(), $ARGV[0])' "$now" >> "$work/states.txt"
  state="$now"
  sleep 0.1
done
sleep 3
kill -TERM "$program"
wait "$program" || true
wait "$stamps" || true
grep -hE "of the import|Time to complete|executionTime" "$work/log.txt" || true
# The gaps over 0.2 s and the store's states, in seconds from "tap Yes".
awk '/== tap Yes/ { t0 = $1 } t0 && /== wait/ { if (last && $1 - last > 0.2) printf "gap %.3f s ending at %.3f\n", $1 - last, $1 - t0; last = $1 }' "$work/beats.txt"
t0=$(awk '/== tap Yes/ { print $1; exit }' "$work/beats.txt")
awk -v t0="$t0" '{ printf "store %s from %.3f\n", $2, $1 - t0 }' "$work/states.txt"
# From "tap Yes" on: the three longest gaps and the median one.
awk '/== tap Yes/ { on = 1 } on && /== wait/ { if (last) print $1 - last; last = $1 }' "$work/beats.txt" |
  sort -n | awk -v n="$records" '{ g[NR] = $1 } END {
    printf "%d records: %d beats, longest gaps %.3f %.3f %.3f s, median gap %.3f s\n",
      n, NR, g[NR], g[NR - 1], g[NR - 2], g[int((NR + 1) / 2)] }'
