#!/usr/bin/env bash
# The whole test suite, as CI runs it:
#   1. g++ and clang++ builds (warnings are errors) and their tests, which
#      include installation, packaging, an LPRng queue, fault injection,
#      parallel runs, planted links and hostile files;
#   2. the tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. each libFuzzer target for QZ_FUZZ_SECONDS (default 60);
#   4. the benchmarks, whose figures go to the log.
# Each phase says when it starts, with the time it took when it last
# passed here (kept in build-test/times/), and how it ended.  The deps phase
# shows each package as it is set up; the other phases' output goes to
# build-test/logs/, and of a failed phase only the failing tests and the
# log's last lines are printed.  A failed phase does not stop the others (a
# failed build skips its tests); the script fails if any phase did.  A
# benchmark figure marked OVER (a wall-time ratio over its target: shared
# machines are noisy) fails nothing and is listed in the summary.  Build
# trees go to build-test/.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
logs=build-test/logs
times=build-test/times
summary=()
over=()
failed=0
# No phase may hang the suite: each gets at most this long, a few times what
# the slowest takes; timeout then ends the phase's whole process group.
limit=1500

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
# What to expect: the phase's time when it last passed here.
expected() {  # <name>
	local last=$times/$1.seconds
	if [ -s "$last" ]; then
		echo "$(minutes "$(<"$last")") when it last passed here"
	else
		echo "first run here, no earlier time"
	fi
}

# phase [--shown] <name> <what it is> <command>...: runs the command under
# timeout, its output in the phase's log; --shown prints it as it comes too.
phase() {
	local shown=0
	[ "$1" != --shown ] || { shown=1; shift; }
	local name=$1 what=$2
	shift 2
	local log=$logs/$name.log start=$SECONDS status
	if [ "$shown" -eq 1 ]; then
		echo "=== $name: $what"
		set +e
		timeout --kill-after=30 "$limit" bash -c '"$@"' "$name" "$@" </dev/null 2>&1 |
			tee "$log" | sed -u 's/^/  /'
		status=${PIPESTATUS[0]}
		set -e
	else
		echo "=== $name: $what; $(expected "$name")"
		status=0
		timeout --kill-after=30 "$limit" bash -c '"$@"' "$name" "$@" >"$log" 2>&1 </dev/null ||
			status=$?
	fi
	local took=$((SECONDS - start))
	[ "$status" -ne 124 ] || echo "(stopped after ${limit}s)" >>"$log"
	[ "$shown" -eq 1 ] || closing_lines "$name" "$log"
	local marked=0
	[ "$name" != benchmarks ] || marked=$(grep -wc OVER "$log" || true)
	if [ "$marked" -gt 0 ]; then
		mapfile -t -O "${#over[@]}" over < <(grep -w OVER "$log")
	fi
	if [ "$status" -eq 0 ]; then
		echo "$took" >"$times/$name.seconds"
		local note=
		[ "$marked" -eq 0 ] || note=", $marked figure(s) OVER target: see the summary"
		echo "--- $name: passed in $(minutes "$took")$note"
		summary+=("$(printf '%-18s passed %9s%s' "$name" "$(minutes "$took")" "$note")")
	else
		failed=1
		echo "--- $name: FAILED (status $status) in $(minutes "$took")"
		failure_lines "$name" "$log" | sed 's/^/    /'
		echo "--- the whole log: $log"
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
		grep -hE '^(calls of|fault injection|concurrency|links|lock|signals|sync order|non-owner|read-only|hostile|install tree|public interface|package|completion|filter|ansible|LPRng|man pages|layers|named files|cpack without|SKIP)' \
			"$tree/Testing/Temporary/LastTest.log" 2>/dev/null | sed 's/^/  /' || true ;;
	fuzzing)
		grep -E '^fuzz' "$log" | sed 's/^/  /' || true ;;
	benchmarks)  # the hostile files' table stays in the log, its verdict shows
		grep -vE '^(file +MB|[a-z-]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9.]+x )' "$log" |
			sed 's/^/  /' || true ;;
	esac
}

# What a failed phase shows.  Of ctest's log, all but the lines of the tests
# that passed or were skipped: the output of each that failed, then ctest's
# closing lines and list of failures.  Of the other phases' logs, the last
# lines, which hold the build's or the script's error.
failure_lines() {
	local name=$1 log=$2
	case $name in
	*-tests)
		awk '/^ *[0-9]+\/[0-9]+ Test +#/ { shown = ($0 !~ /(Passed|Skipped) +[0-9.]+ sec$/) }
			/^([0-9]+% tests passed|\(stopped after)/ { shown = 1 }
			shown && !/^ +Start +[0-9]+: /' "$log" ;;
	*)
		tail -n 30 "$log" ;;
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
# config <name> <what> <its tests> <cmake arguments>...
config() {
	local name=$1 what=$2 tests=$3
	shift 3
	if phase "$name-build" "$what" configure_and_build "$name" "$@"; then
		phase "$name-tests" "$tests" run_tests "$name" || true
	else
		not_run "$name-tests" "the build failed"
	fi
}
benchmarks() {  # each of them, whatever an earlier one did
	local bench status=0
	for bench in instructions hostile_files parallel_writers job; do
		echo "# bench/$bench.sh"
		"bench/$bench.sh" build-test/bench || { status=$?; echo "# bench/$bench.sh failed: status $status"; }
	done
	return "$status"
}
# The phases run in a shell of their own, under timeout.
export jobs
export -f configure_and_build run_tests benchmarks

mkdir -p "$logs" "$times"
started=$SECONDS
phase --shown deps "the packages the suite needs: the missing ones are installed, each shown as it is set up" \
	scripts/deps.sh test || {
	echo "Cannot test without them." >&2
	exit 1
}
everything="unit, end-to-end, packaging and robustness tests"
config gcc "g++ build, warnings as errors" "$everything" -DCMAKE_CXX_COMPILER=g++
config clang "clang++ build, warnings as errors" "$everything" -DCMAKE_CXX_COMPILER=clang++
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	config sanitizers "g++ build with AddressSanitizer and UndefinedBehaviorSanitizer" \
	"unit and end-to-end tests under the sanitizers" \
	-DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON
targets=$(find fuzz/corpus -mindepth 1 -maxdepth 1 -type d | wc -l)
seconds=${QZ_FUZZ_SECONDS:-60}
phase fuzzing "clang++ libFuzzer build, then $targets targets for ${seconds}s each" scripts/fuzz.sh || true
phase benchmarks "instruction counts, hostile files, parallel writers, print jobs" benchmarks || true

echo
echo "Summary ($(minutes $((SECONDS - started))) in all):"
printf '  %s\n' "${summary[@]}"
if [ ${#over[@]} -gt 0 ]; then
	echo "Figures OVER their targets (wall-time ratios, which a busy machine raises; not failures):"
	printf '  %s\n' "${over[@]}"
fi
if [ "$failed" -ne 0 ]; then
	echo "Some phases FAILED: their failing tests are shown above, and their whole logs named." >&2
	exit 1
fi
echo "All test builds passed."
