#!/usr/bin/env bash
# Makes sure the build and test dependencies are installed: as root they are
# installed from Debian's packages, otherwise the missing ones are named.
# Usage: scripts/deps.sh [build]   ("build": only what building the tool needs)
set -euo pipefail

packages=(cmake make g++)
[ "${1:-}" = build ] || packages+=(clang libgtest-dev)
missing=()
for package in "${packages[@]}"; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
		missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
	echo "Installing ${missing[*]}" >&2
	export DEBIAN_FRONTEND=noninteractive
	apt-get update -qq
	apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
	echo "Missing build dependencies; install them with:" >&2
	echo "  sudo apt-get install ${missing[*]}" >&2
	exit 1
fi
