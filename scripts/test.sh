#!/usr/bin/env bash
# The whole test suite, as CI runs it:
#   1. g++ and clang++ builds (warnings are errors) and their tests, which
#      include installation, packaging, an LPRng queue, fault injection,
#      parallel runs, planted links and hostile files;
#   2. the tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. each libFuzzer target for QZ_FUZZ_SECONDS (default 60);
#   4. the benchmarks, whose figures go to the log.
# Each phase says when it starts and how it ended; its whole output goes to
# build-test/logs/ and is printed only when it fails.  A failed phase does
# not stop the others (a failed build skips its tests); the script fails if
# any phase did.  Build trees go to build-test/.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
logs=build-test/logs
summary=()
failed=0
# No phase may hang the suite: each gets at most this long, a few times what
# the slowest takes; timeout then ends the phase's whole process group.
limit=1500

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
roughly() {  # a time to expect, to the minute
	if [ "$1" -lt 45 ]; then echo "under a minute"; else echo "about $((($1 + 30) / 60)) min"; fi
}

# phase <name> <what it is> <usual seconds> <command>...: runs the command
# with its output in the phase's log.  The estimate is the phase's last time
# on this machine when there is one.
phase() {
	local name=$1 what=$2 estimate=$3
	shift 3
	local log=$logs/$name.log last=$logs/$name.seconds
	[ -s "$last" ] && estimate=$(<"$last")
	echo "=== $name: $what; $(roughly "$estimate")"
	local start=$SECONDS status=0
	timeout --kill-after=30 "$limit" bash -c '"$@"' "$name" "$@" >"$log" 2>&1 </dev/null ||
		status=$?
	local took=$((SECONDS - start))
	closing_lines "$name" "$log"
	[ "$status" -ne 124 ] || echo "(stopped after ${limit}s)" >>"$log"
	if [ "$status" -eq 0 ]; then
		echo "$took" >"$last"
		echo "--- $name: passed in $(minutes "$took")"
		summary+=("$(printf '%-18s passed %9s' "$name" "$(minutes "$took")")")
	else
		failed=1
		echo "--- $name: FAILED (status $status) in $(minutes "$took"); its log, $log:"
		sed 's/^/    /' "$log"
		echo "--- end of $log"
		summary+=("$(printf '%-18s FAILED %9s   %s' "$name" "$(minutes "$took")" "$log")")
	fi
	return "$status"
}
not_run() {
	echo "=== $1: not run ($2)"
	summary+=("$(printf '%-18s not run (%s)' "$1" "$2")")
}

# What a phase's runner says at its end, and the figures the script tests
# report: ctest's closing line as ctest prints it, the rest indented.
closing_lines() {
	local name=$1 log=$2
	case $name in
	*-tests)
		grep -E '^[0-9]+% tests passed' "$log" || true
		local tree=build-test/${name%-tests}
		grep -hE '^(calls of|fault injection|concurrency|links|lock|signals|sync order|non-owner|read-only|hostile|install tree|public interface|package|completion|filter|ansible|LPRng|man pages|layers|SKIP)' \
			"$tree/Testing/Temporary/LastTest.log" 2>/dev/null | sed 's/^/  /' || true ;;
	fuzzing)
		grep -E '^fuzz' "$log" | sed 's/^/  /' || true ;;
	benchmarks)  # the hostile files' table stays in the log, its verdict shows
		grep -vE '^(file +MB|[a-z-]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9.]+x )' "$log" |
			sed 's/^/  /' || true ;;
	esac
}

configure_and_build() {  # <config> <cmake arguments>...
	local tree=build-test/$1
	shift
	cmake -S . -B "$tree" -DQZ_WERROR=ON -DQZ_BUILD_TESTS=ON "$@" &&
		cmake --build "$tree" -j"$jobs"
}
run_tests() {  # <config>
	ctest --test-dir "build-test/$1" -j"$jobs" --output-on-failure
}
# config <name> <what> <its tests> <build seconds> <test seconds> <cmake arguments>...
config() {
	local name=$1 what=$2 tests=$3 build_estimate=$4 test_estimate=$5
	shift 5
	if phase "$name-build" "$what" "$build_estimate" configure_and_build "$name" "$@"; then
		phase "$name-tests" "$tests" "$test_estimate" run_tests "$name" || true
	else
		not_run "$name-tests" "the build failed"
	fi
}
benchmarks() {
	bench/instructions.sh build-test/bench &&
		bench/hostile_files.sh build-test/bench &&
		bench/parallel_writers.sh build-test/bench &&
		bench/job.sh build-test/bench
}
# The phases run in a shell of their own, under timeout.
export jobs
export -f configure_and_build run_tests benchmarks

mkdir -p "$logs"
started=$SECONDS
phase deps "the packages the suite needs (minutes when some must be installed)" 10 \
	scripts/deps.sh test || {
	echo "Cannot test without them." >&2
	exit 1
}
everything="unit, end-to-end, packaging and robustness tests"
config gcc "g++ build, warnings as errors" "$everything" 120 150 -DCMAKE_CXX_COMPILER=g++
config clang "clang++ build, warnings as errors" "$everything" 180 210 \
	-DCMAKE_CXX_COMPILER=clang++
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	config sanitizers "g++ build with AddressSanitizer and UndefinedBehaviorSanitizer" \
	"unit and end-to-end tests under the sanitizers" 160 50 \
	-DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON
targets=$(find fuzz/corpus -mindepth 1 -maxdepth 1 -type d | wc -l)
seconds=${QZ_FUZZ_SECONDS:-60}
phase fuzzing "clang++ libFuzzer build, then $targets targets for ${seconds}s each" \
	$((90 + targets * seconds)) scripts/fuzz.sh || true
phase benchmarks "instruction counts, hostile files, parallel writers, print jobs" 130 benchmarks || true

echo
echo "Summary ($(minutes $((SECONDS - started))) in all):"
printf '  %s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
	echo "Some phases FAILED: their logs are printed above." >&2
	exit 1
fi
echo "All test builds passed."
