#!/usr/bin/env bash
# Counts the user-space instructions of a usage run and of a setting run on
# the sample printer with callgrind (repeatable, unlike wall-clock time).
# Budget: a setting run at most 250,000 instructions; over it, the script
# ends with status 1 after its report.  It was 240,000 until a run that
# changes the printer's own settings file sent its record to the system
# log: one syslog(3) call is about 10,000 (the time zone read for its
# time stamp included) and its library symbols about 2,000 at
# start-up, more than the 8,000 the run had left.
# Usage: bench/instructions.sh [build dir]   (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }

build=${1:-build-bench}
root=$(pwd)/$build/root
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
	-DQZ_PRINTERS_ROOT="$root/Printers" -DQZ_RCNAME_DIR="$root/tmp" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

count() {  # prints the instruction count of one run of the tool
	rm -rf "$root" && mkdir -p "$root/tmp" && cp -r sample/Printers "$root/"
	ln -sf "$(pwd)/$build/src/qzprintconf" "$root/qzprintconf_Sample"
	valgrind --tool=callgrind --callgrind-out-file=/dev/null \
		"$root/qzprintconf_Sample" "$@" 2>&1 >/dev/null |
		sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

allocations() {  # prints valgrind's heap summary of one run
	rm -rf "$root" && mkdir -p "$root/tmp" && cp -r sample/Printers "$root/"
	ln -sf "$(pwd)/$build/src/qzprintconf" "$root/qzprintconf_Sample"
	valgrind "$root/qzprintconf_Sample" "$@" 2>&1 >/dev/null |
		sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p'
}

over=()
row() {  # label, budget (- for none), then the tool's arguments
	local label=$1 budget=$2 n; shift 2
	n=$(count "$@" || true)  # a refused pair ends with its status
	printf '%-44s %12s %12s' "$label" "${n:-no count}" "$(allocations "$@")"
	if [ "$budget" != - ] && { [ -z "$n" ] || [ "$n" -gt "$budget" ]; }; then
		over+=("$label")
		printf '  over %s' "$budget"
	fi
	printf '\n'
}

printf '%-44s %12s %12s\n' "run" "instructions" "heap allocs"
row "usage listing" -
row "setting run (-md Thick -copies 3 -pt Letter)" 250000 -md Thick -copies 3 -pt Letter
row "refused pair (-md Thicker)" -  -md Thicker
echo "shared libraries: $(ldd "$build/src/qzprintconf" | awk '{print $1}' | tr '\n' ' ')"
if [ ${#over[@]} -gt 0 ]; then
	echo "over budget: ${over[*]}" >&2
	exit 1
fi
