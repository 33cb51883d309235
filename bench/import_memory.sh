#!/usr/bin/env bash
# Peak memory of the tab-separated import in the real program: mirabook on a
# fresh home opens the import screen of an 8 MB file (the largest it reads)
# and saves every line, under /usr/bin/time -v; beside it the same program
# started and quit on the same kind of home (idle). Rounds alternate.
# Usage: bench/import_memory.sh BUILD_DIR [ROUNDS]
# LINES=problems: every line names an account of its own that the book lacks
# (no two lines share a problem), so the Save saves nothing.
set -euo pipefail
build="${1:-build}"
rounds="${2:-3}"
bin="$build/src/app/mirabook"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 8 MB of expense lines for the first start's "Cash" account and food category.
make_file() {
  python3 - "$1" "${LINES:-good}" <<'PY'
import sys
cap = 8 << 20
out = ["Date\tAccount\tCategory\tSub\tContent\tAmount\tType\tMemo"]
size = len(out[0].encode())
i = 0
while True:
    account = "No account %d" % i if sys.argv[2] == "problems" else "Cash"
    line = "03/%02d/2024\t%s\t\U0001F35A Food\t\tmemory line %d\t%d\tExpenses\t" % (i % 28 + 1, account, i, i % 90 + 1)
    n = len(line.encode()) + 1
    if size + n > cap:
        break
    out.append(line)
    size += n
    i += 1
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(out))
print(i)
PY
}

peak() {  # home script -> peak RSS in kB
  /usr/bin/time -v "$bin" --home "$1" --script "$2" > /dev/null 2> "$work/time.txt" || {
    cat "$work/time.txt" >&2; exit 1; }
  awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt"
}

printf 'quit\n' > "$work/quit.txt"
printf 'tab 3\ntap Backup and Restore\ntap import.tsv\nwait 2\nquit\n' > "$work/read.txt"
printf 'tab 3\ntap Backup and Restore\ntap import.tsv\nwait 2\ntap Save\nwait %s\nquit\n' \
  "${SAVE_WAIT:-20}" > "$work/save.txt"
for r in $(seq "$rounds"); do
  for what in idle read save; do
    home="$work/home-$what-$r"
    "$bin" --home "$home" --script "$work/quit.txt" > /dev/null
    lines=$(make_file "$home/app/Documents/import.tsv")
    case $what in
      idle) kb=$(peak "$home" "$work/quit.txt") ;;
      read) kb=$(peak "$home" "$work/read.txt") ;;
      save) kb=$(peak "$home" "$work/save.txt")
            left=$(($(wc -l < "$home/app/Documents/import.tsv" 2>/dev/null || echo 0)))
            saved=$(sqlite3 "$home/app/Documents/quenta.sqlite" \
              "SELECT COUNT(*) FROM ZINOUTCOME WHERE ZCONTENT LIKE 'memory line %'")
            echo "round $r: saved $saved of $lines lines, $left lines left in the file" ;;
    esac
    echo "round $r $what: $((kb / 1024)) MB peak ($lines lines)"
  done
done
rm -rf "$work"/home-*
