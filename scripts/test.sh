#!/usr/bin/env bash
# The whole test suite: builds with g++ and with clang++ (warnings are
# errors) and runs the tests, then runs them again under AddressSanitizer
# and UndefinedBehaviorSanitizer.  Build trees go to build-test/.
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
}

run gcc -DCMAKE_CXX_COMPILER=g++
run clang -DCMAKE_CXX_COMPILER=clang++
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	run sanitizers -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON
echo "All test builds passed."
