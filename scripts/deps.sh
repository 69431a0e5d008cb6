#!/usr/bin/env bash
# Makes sure the build and test dependencies are installed: as root they are
# installed from Debian's packages, otherwise the missing ones are named.
# Usage: scripts/deps.sh [build]   ("build": only what building the tool needs)
#
# Nothing installed is ever removed: apt runs with --no-remove, and LPRng,
# which conflicts with CUPS's BSD commands (cups-bsd), is installed on its
# own; where it cannot be, the LPRng test says why (and fails under CI).
# Packages are installed without recommends and with services kept from
# starting (LPRng's lpd would listen on every interface; the tests start
# their own lpd on a Unix socket).
set -euo pipefail

packages=(cmake make g++)
if [ "${1:-}" != build ]; then
	# clang++, GoogleTest and libFuzzer for the suite, then what the
	# packaging and robustness tests and the benchmarks run.
	packages+=(clang libgtest-dev libclang-rt-dev dpkg-dev lintian man-db
		groff-base strace time valgrind ansible-core lprng)
fi
missing=()
for package in "${packages[@]}"; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
		missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
	echo "Missing build dependencies: ${missing[*]}" >&2
	echo "Install them as root with:  sudo bash scripts/deps.sh" >&2
	echo "(it uses apt-get --no-install-recommends --no-remove and keeps" >&2
	echo "services such as LPRng's lpd from starting)" >&2
	exit 1
fi

export DEBIAN_FRONTEND=noninteractive
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
	printf '#!/bin/sh\nexit 101\n' > "$policy"
	chmod 755 "$policy"
	trap 'rm -f "$policy"' EXIT
fi
install() {  # shows one line a package as it goes
	apt-get install -y --no-install-recommends --no-remove \
		-o Dpkg::Progress-Fancy=0 "$@" 2>&1 |
		{ grep -E '^(Unpacking|Setting up) ' || true; }
	return "${PIPESTATUS[0]}"
}

others=() lprng=()
for package in "${missing[@]}"; do
	if [ "$package" = lprng ]; then lprng=(lprng); else others+=("$package"); fi
done
echo "Installing ${missing[*]} (a few minutes on a fresh machine)" >&2
apt-get update -qq
[ ${#others[@]} -eq 0 ] || install "${others[@]}"
if [ ${#lprng[@]} -gt 0 ] && ! install lprng; then
	echo "lprng not installed: it would remove installed packages" \
		"(cups-bsd?); the LPRng test will say so" >&2
fi
exit 0
