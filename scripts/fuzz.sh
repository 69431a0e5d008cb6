#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each for a bounded time
# (QZ_FUZZ_SECONDS, default 60) from its seed corpus.  Fails on any finding;
# prints the executions, corpus growth and findings of each target.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${QZ_FUZZ_SECONDS:-60}
build=build-test/fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DQZ_FUZZ=ON -DQZ_BUILD_TESTS=OFF -DQZ_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

failed=0
for seeds in fuzz/corpus/*/; do
	target=$(basename "$seeds")
	work=$build/run/$target
	rm -rf "$work" && mkdir -p "$work/corpus" "$work/findings"
	log=$work/log
	status=0
	"$build/fuzz/fuzz_$target" "$work/corpus" "$seeds" \
		-max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
		-rss_limit_mb=2048 -artifact_prefix="$work/findings/" >"$log" 2>&1 ||
		status=$?
	runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
	units=$(find "$work/corpus" -type f | wc -l)
	findings=$(find "$work/findings" -type f | wc -l)
	printf 'fuzz %-18s %10s runs in %ss, corpus %5s inputs, findings %s\n' \
		"$target" "${runs:-?}" "$seconds" "$units" "$findings"
	if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
		failed=1
		tail -n 40 "$log"
	fi
done
[ "$failed" -eq 0 ] || { echo "fuzzing found problems" >&2; exit 1; }
echo "fuzzing: no findings"
