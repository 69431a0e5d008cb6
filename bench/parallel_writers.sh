#!/usr/bin/env bash
# What the settings lock costs when writers meet: 4 writers x 100 setting
# runs in parallel against one printer, against the same 400 runs one after
# another, side by side in this one run.  The lock waits in the kernel, not
# in sleeps or polling, so the parallel wall time should stay within 1.3x
# of the serial one (on 2 cores it is usually below 1).  Prints the ratio.
# Usage: bench/parallel_writers.sh [build dir] [runs per writer]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
runs=${2:-100}
writers=4
root=$(pwd)/$build/parallel
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
	-DQZ_PRINTERS_ROOT="$root/Printers" -DQZ_RCNAME_DIR="$root/tmp" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -rf "$root" && mkdir -p "$root/tmp" && cp -r sample/Printers "$root/"
trap 'rm -rf "$root"' EXIT
tool=$root/qzprintconf_Sample
ln -s "$(pwd)/$build/src/qzprintconf" "$tool"

options=(-md -copies -pt -inslot)
values=("Plain Thin Thick Recycled" "1 2 3 4" "A4 Letter Legal Executive"
	"AutoSelect Tray1 Tray2 MPTray")
writer() {  # <id>: its runs, one after another; fails on any refusal
	local id=$1 i words
	read -r -a words <<<"${values[$id]}"
	for ((i = 0; i < runs; i++)); do
		"$tool" "${options[$id]}" "${words[$((i % 4))]}" >/dev/null
	done
}

now() { date +%s%N; }  # nanoseconds
start=$(now)
for ((w = 0; w < writers; w++)); do writer "$w"; done
serial=$(($(now) - start))

start=$(now)
pids=()
for ((w = 0; w < writers; w++)); do writer "$w" & pids+=($!); done
for pid in "${pids[@]}"; do wait "$pid"; done
parallel=$(($(now) - start))

awk -v n=$((writers * runs)) -v w=$writers -v s="$serial" -v p="$parallel" 'BEGIN {
	printf "%d runs: one after another %.2f s, %d writers in parallel %.2f s, ratio %.2f (target <= 1.3)%s\n",
		n, s / 1e9, w, p / 1e9, p / s, (p / s > 1.3) ? " OVER" : "" }'
