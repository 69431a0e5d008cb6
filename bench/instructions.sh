#!/usr/bin/env bash
# Counts the user-space instructions of a usage run and of a setting run on
# the sample printer with callgrind (repeatable, unlike wall-clock time).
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

row() {  # label, then the tool's arguments
	local label=$1; shift
	printf '%-44s %12s %12s\n' "$label" "$(count "$@")" "$(allocations "$@")"
}

printf '%-44s %12s %12s\n' "run" "instructions" "heap allocs"
row "usage listing"
row "setting run (-md Thick -copies 3 -pt Letter)" -md Thick -copies 3 -pt Letter
row "refused pair (-md Thicker)" -md Thicker
echo "shared libraries: $(ldd "$build/src/qzprintconf" | awk '{print $1}' | tr '\n' ' ')"
