#!/usr/bin/env bash
# Peak memory and time of the restore of an other-edition backup in the real
# program: make-book writes a book of RECORDS records (default 2,000,000) as
# that edition's backup; mirabook on a fresh home is handed the file
# (--open), answers Yes and reads it, under /usr/bin/time -v, until the book
# holds every record; beside it the same program started and left idle for
# IDLE_SECONDS (default 30) on the same kind of home. Rounds alternate.
# Usage: bench/other_edition_memory.sh BUILD_DIR [ROUNDS] [RECORDS]
set -euo pipefail
build="${1:-build}"
rounds="${2:-1}"
records="${3:-2000000}"
bin="$build/src/app/mirabook"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/tools/make-book" --home "$work/source" --records "$records" --force \
  --other-edition "$work/other.sqlite" > /dev/null
rm -rf "$work/source"
printf 'quit\n' > "$work/quit.txt"
printf 'tap Yes\nwait 3600\n' > "$work/import.txt"
printf 'wait 3600\n' > "$work/idle.txt"

records_in() {  # home -> records in its book ("" while it is being replaced)
  sqlite3 "$1/app/Documents/quenta.sqlite" "SELECT COUNT(*) FROM ZINOUTCOME" 2>/dev/null || true
}

# home script seconds-or-"until-imported" -> "peak-kB seconds"
run() {
  local start end pid child open=()
  [ "$3" = until-imported ] && open=(--open "file://$work/handed.sqlite")
  start=$(date +%s.%N)
  /usr/bin/time -v "$bin" --home "$1" "${open[@]}" --script "$2" \
    > /dev/null 2> "$work/time.txt" &
  pid=$!
  if [ "$3" = until-imported ]; then
    until [ "$(records_in "$1")" = "$records" ]; do sleep 1; done
  else
    sleep "$3"
  fi
  end=$(date +%s.%N)
  # The program under time: it ends as when it is left (SIGTERM).
  child=$(pgrep -P "$pid" || true)
  [ -n "$child" ] && kill -TERM "$child"
  wait "$pid" || true
  printf '%s %s\n' "$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")" \
    "$(echo "$end - $start" | bc)"
}

for r in $(seq "$rounds"); do
  for what in import idle; do
    home="$work/home-$what-$r"
    "$bin" --home "$home" --script "$work/quit.txt" > /dev/null
    cp "$work/other.sqlite" "$work/handed.sqlite"
    case $what in
      import) read -r kb seconds < <(run "$home" "$work/import.txt" until-imported) ;;
      idle)   read -r kb seconds < <(run "$home" "$work/idle.txt" "${IDLE_SECONDS:-30}") ;;
    esac
    echo "round $r $what: $((kb / 1024)) MB peak, $(printf %.0f "$seconds") s ($records records)"
    rm -rf "$home" "$work/handed.sqlite"
  done
done
