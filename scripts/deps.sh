#!/usr/bin/env bash
# Makes sure the build and test dependencies are installed: as root they are
# installed from Debian's packages, otherwise the missing ones are named.
# Usage: scripts/deps.sh [build]   ("build": only what building the tool needs)
set -euo pipefail

packages=(cmake make g++)
if [ "${1:-}" != build ]; then
	# clang++, GoogleTest and libFuzzer for the suite, then what the
	# packaging and robustness tests and the benchmarks run.
	packages+=(clang libgtest-dev libclang-rt-dev dpkg-dev lintian man-db
		groff-base lprng strace time valgrind)
fi
missing=()
for package in "${packages[@]}"; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
		missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
	echo "Missing build dependencies; install them with:" >&2
	echo "  sudo apt-get install ${missing[*]}" >&2
	exit 1
fi

echo "Installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Packages must not start services here (LPRng's lpd would listen on every
# interface); the tests start their own lpd on a Unix socket.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
	printf '#!/bin/sh\nexit 101\n' > "$policy"
	chmod 755 "$policy"
	trap 'rm -f "$policy"' EXIT
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
