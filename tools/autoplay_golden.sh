#!/bin/sh
# Writes tests/data/autoplay_golden.txt: what the built-in player prints for a few seeds on a fresh
# profile, and the end state of each game (the last line of its input recording). The golden test
# checks every build (gcc and clang, Debug and Release) against it; run this when a change is meant
# to alter the game, and say so in the commit.
#   tools/autoplay_golden.sh [path/to/sector-strike]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/release/sector-strike}
out=$root/tests/data/autoplay_golden.txt
missions=3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
{
    echo "# The built-in player's games on a fresh profile, $missions missions each; written by tools/autoplay_golden.sh."
    for seed in 1 2; do
        echo "seed $seed"
        "$game" --headless --autoplay --missions "$missions" --seed "$seed" --profile "$tmp/p$seed.db" \
            --log "$tmp/log" --record "$tmp/r$seed.jsonl"
        tail -n 1 "$tmp/r$seed.jsonl"
    done
} > "$tmp/golden"
mv "$tmp/golden" "$out"
echo "wrote $out"
