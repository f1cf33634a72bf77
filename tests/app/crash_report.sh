#!/usr/bin/env bash
# A running game that gets SIGSEGV appends a crash report to the log in its
# data folder, says on stderr where the file is, and dies of that signal.
# Usage: crash_report.sh GAME [ARGS...]   (extra arguments go to the game)
set -euo pipefail
game="$1"
shift
data="$(mktemp -d)"
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- stderr:" >&2
  cat "$data/stderr" >&2 || true
  echo "--- log:" >&2
  cat "$data/nightlatch.log" >&2 || true
  exit 1
}

"$game" --headless --frames 100000000 --scene 1 --data-dir "$data" "$@" 2>"$data/stderr" &
pid=$!
# Let the level load and run some frames: the report has to name it.
for _ in $(seq 1 600); do
  grep -q "started in scene" "$data/nightlatch.log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended before it was sent the signal"
  sleep 0.05
done
grep -q "started in scene" "$data/nightlatch.log" || fail "the game did not start"
sleep 0.3
kill -SEGV "$pid"
status=0
wait "$pid" 2>/dev/null || status=$?
pid=""
[[ $status -eq $((128 + 11)) ]] || fail "exit status $status, expected death by SIGSEGV (139)"

log="$data/nightlatch.log"
report="$(sed -n '/=== Nightlatch crash report ===/,/=== end of crash report ===/p' "$log")"
[[ -n "$report" ]] || fail "no crash report in the log"
for want in "signal: SIGSEGV \(11\)" "version: [0-9]+\.[0-9]+" "scene: 1$" "last log lines:" \
  "backtrace:" "nightlatch\(" "=== end of crash report ==="; do
  grep -Eq -- "$want" <<<"$report" || fail "the report lacks '$want'"
done
# The recent lines end with the last line logged before the crash. (Which lines those are
# depends on how many frames ran, so the start line may already have scrolled out.)
last="$(grep -B1 '=== Nightlatch crash report ===' "$log" | head -n 1 | sed -E 's/^\[[^]]*\] [a-z]+ //')"
[[ -n "$last" ]] || fail "nothing was logged before the report"
grep -Fqx -- "  $last" <<<"$report" || fail "the report's recent lines lack the last line logged: '$last'"
grep -Fq "a crash report is in $log" "$data/stderr" || fail "stderr does not say where the report is"
echo "crash report found in $log"
