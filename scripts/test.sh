#!/usr/bin/env bash
# The whole test suite, as CI runs it:
#   1. g++ and clang++ builds (warnings are errors) and their tests, which
#      include installation, packaging, an LPRng queue, fault injection,
#      parallel runs, planted links and hostile files;
#   2. the tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. each libFuzzer target for QZ_FUZZ_SECONDS (default 60);
#   4. the benchmarks, whose figures go to the log.
# Build trees go to build-test/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
run() {
	local name=$1; shift
	echo "=== $name"
	cmake -S . -B "build-test/$name" -DQZ_WERROR=ON "$@" >/dev/null
	cmake --build "build-test/$name" -j"$jobs" >/dev/null
	ctest --test-dir "build-test/$name" -j"$jobs" --output-on-failure
	# The figures the script tests report, for the log.
	grep -hE '^(calls of|fault injection|concurrency|links|lock|signals|sync order|non-owner|read-only|hostile|install tree|public interface|package|completion|filter|ansible|LPRng|man pages|SKIP)' \
		"build-test/$name/Testing/Temporary/LastTest.log" | sed 's/^/  /' || true
}

run gcc -DCMAKE_CXX_COMPILER=g++
run clang -DCMAKE_CXX_COMPILER=clang++
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	run sanitizers -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON
echo "=== fuzzing"
scripts/fuzz.sh
echo "=== benchmarks"
bench/instructions.sh build-test/bench
bench/hostile_files.sh build-test/bench
bench/parallel_writers.sh build-test/bench
echo "All test builds passed."
