#!/bin/sh
# Start to first frame, the game beside the start-up floor: each program is run RUNS times (default 10) from
# exec to exit, warm caches (one run of each first), and the median wall time printed, with the game's
# over the floor's. The game plays one frame of its first scene and quits; its preferences and caches live
# in a folder of their own. Run from the build folder, e.g.
#   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null taskset -c 4-7 ../bench/start/start_time.sh
set -eu
runs=${RUNS:-10}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
time_of() {
    "$@" >/dev/null 2>&1 || true # warm
    i=0
    while [ "$i" -lt "$runs" ]; do
        t0=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        t1=$(date +%s%N)
        echo $(((t1 - t0) / 1000000))
        i=$((i + 1))
    done | median
}
floor=$(time_of ./fb_start_floor)
game=$(XDG_DATA_HOME="$data" time_of ./fidgetbox --frames 1)
echo "start/minimal-gl      ${floor} ms"
echo "start/fidgetbox       ${game} ms"
awk -v g="$game" -v f="$floor" 'BEGIN {printf "start ratio           %.2f x the floor\n", g / f}'
