#!/usr/bin/env bash
# Plays every level with the player bot for many seeds (release build,
# headless, enemy live) and writes a Markdown table of the win rate, the
# median time of the wins, the catches and the median time of a catch per
# level. JOBS runs at a time (4 by default).
#
#   bench/autoplay/seed_table.sh [SEEDS] [OUT] [LEVELS...]
#   bench/autoplay/seed_table.sh 50 docs/autoplay_table.md
#
# SEEDS defaults to 50, OUT to docs/autoplay_table.md, LEVELS to 1..13. Each
# run is capped at 30 minutes of game time (108000 frames).
set -euo pipefail
cd "$(dirname "$0")/../.."
seeds=${1:-50}
out=${2:-docs/autoplay_table.md}
shift $(( $# > 2 ? 2 : $# )) || true
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(1 2 3 4 5 6 7 8 9 10 11 12 13)
game=build/release/src/app/nightlatch
[ -x "$game" ] || { echo "build the release game first: cmake --build --preset release" >&2; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
jobs=${JOBS:-4}

lines="$data/lines.txt"
for level in "${levels[@]}"; do
  for seed in $(seq 1 "$seeds"); do
    echo "$level $seed"
  done
done | xargs -P "$jobs" -n 2 sh -c \
  '"$0" --autoplay --headless --stats --scene "$1" --seed "$2" --frames 108000 \
     --data-dir "'"$data"'/run-$1-$2" 2>/dev/null | grep "^autoplay level" || echo "autoplay level $1 seed $2: crashed"' \
  "$game" > "$lines"

{
  echo "# Player bot: $seeds seeds a level"
  echo
  echo "Made by \`bench/autoplay/seed_table.sh $seeds\` on $(date -u +%Y-%m-%d) (release build,"
  echo "headless, enemy live, ghost mode off, at most 30 minutes of game time a run)."
  echo
  echo "| Level | Won | Win rate | Median time of a win (s) | Caught | Median time of a catch (s) | Not won in time |"
  echo "|---:|---:|---:|---:|---:|---:|---:|"
  for level in "${levels[@]}"; do
    grep "^autoplay level $level seed " "$lines" | awk -v level="$level" '
      / won in / { won++; split($0, a, " won in "); split(a[2], b, " "); t[won] = b[1] + 0 }
      / caught after / { caught++; split($0, a, " caught after "); split(a[2], b, " "); c[caught] = b[1] + 0 }
      / not won after | crashed/ { late++ }
      END {
        n = won + caught + late
        median = "-"
        if (won > 0) {
          for (i = 1; i <= won; i++) for (j = i + 1; j <= won; j++) if (t[j] < t[i]) { x = t[i]; t[i] = t[j]; t[j] = x }
          median = (won % 2) ? t[(won + 1) / 2] : (t[won / 2] + t[won / 2 + 1]) / 2
          median = sprintf("%.1f", median)
        }
        cmedian = "-"
        if (caught > 0) {
          for (i = 1; i <= caught; i++) for (j = i + 1; j <= caught; j++) if (c[j] < c[i]) { x = c[i]; c[i] = c[j]; c[j] = x }
          cmedian = (caught % 2) ? c[(caught + 1) / 2] : (c[caught / 2] + c[caught / 2 + 1]) / 2
          cmedian = sprintf("%.1f", cmedian)
        }
        printf "| %d | %d / %d | %.0f %% | %s | %d | %s | %d |\n", level, won, n, n ? 100 * won / n : 0, median, caught, cmedian, late
      }'
  done
} > "$out"
echo "wrote $out"
