#!/bin/sh
# Start to first frame, the game beside the start-up floor: each program is run RUNS times (default 10), warm
# caches (one run of each first), and two medians printed for each: from exec to its first buffer swap (what
# a player waits for; fb_first_swap.so, preloaded, notes the time) and from exec to exit. The game plays one
# frame of its first scene and quits; its preferences and caches live in a folder of their own. Run from the
# build folder, e.g.
#   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null taskset -c 4-7 ../bench/start/start_time.sh
set -eu
runs=${RUNS:-10}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shim="$(pwd)/fb_first_swap.so"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Prints "swap_ms exit_ms" a run, RUNS lines.
runs_of() {
    "$@" >/dev/null 2>&1 || true # warm
    i=0
    while [ "$i" -lt "$runs" ]; do
        rm -f "$data/swap"
        t0=$(date +%s%N)
        LD_PRELOAD="$shim" FB_FIRST_SWAP_FILE="$data/swap" "$@" >/dev/null 2>&1 || true
        t1=$(date +%s%N)
        swap=$(cat "$data/swap" 2>/dev/null || echo "$t1")
        echo $(((swap - t0) / 1000000)) $(((t1 - t0) / 1000000))
        i=$((i + 1))
    done
}
runs_of ./fb_start_floor >"$data/floor"
XDG_DATA_HOME="$data" runs_of ./fidgetbox --frames 1 >"$data/game"
fs=$(cut -d' ' -f1 "$data/floor" | median)
fe=$(cut -d' ' -f2 "$data/floor" | median)
gs=$(cut -d' ' -f1 "$data/game" | median)
ge=$(cut -d' ' -f2 "$data/game" | median)
echo "                      first swap    exit"
echo "start/minimal-gl      ${fs} ms        ${fe} ms"
echo "start/fidgetbox       ${gs} ms        ${ge} ms"
awk -v gs="$gs" -v fs="$fs" -v ge="$ge" -v fe="$fe" \
    'BEGIN {printf "start ratio           %.2f x         %.2f x the floor\n", gs / fs, ge / fe}'
