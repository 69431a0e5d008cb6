#!/usr/bin/env bash
# Makes sure the packages one of the README's commands needs are installed:
# as root they are installed from Debian's packages, otherwise the missing
# ones are named with the command that installs them.
#
# Usage: scripts/deps.sh [--list] [SET]
#   SET is the smallest that the command needs; --list only names its
#   packages, one a line, and installs nothing:
#   demo     scripts/demo.sh                       cmake make g++
#   build    cmake --build and cmake --install     the same
#   package  cpack -G DEB                          build + dpkg-dev file
#   test     scripts/test.sh (the default)         everything the suite runs
#
# Nothing installed is ever removed: apt runs with --no-remove, and LPRng,
# which conflicts with CUPS's BSD commands (cups-bsd), is installed on its
# own; where it cannot be, the LPRng test says why (and fails under CI).
# Packages are installed without recommends and with services kept from
# starting (LPRng's lpd would listen on every interface; the tests start
# their own lpd on a Unix socket).  openssh-server is there for the fleet
# test, which runs its own sshd: where it was not installed before, its
# service is kept off for good with Debian's /etc/ssh/sshd_not_to_be_run,
# so that no ssh server listens that nobody asked for.
set -euo pipefail

list=
if [ "${1:-}" = --list ]; then
	list=yes
	shift
fi
target=${1:-test}
case $target in
demo | build)
	packages=(cmake make g++) ;;
package)
	# cpack -G DEB finds the libraries the programs link with dpkg-shlibdeps
	# (dpkg-dev), and which files are programs with file.
	packages=(cmake make g++ dpkg-dev file) ;;
test)
	# clang++, GoogleTest and libFuzzer for the suite; then what the
	# packaging and robustness tests and the benchmarks run: the package and
	# its lint, man pages and their lint (mandoc), strace, GNU time,
	# valgrind, Ansible and what its module validator needs (voluptuous),
	# ansible-lint for the collection and its playbooks, sshd for the print
	# hosts of the fleet test, a real LPRng, an interactive bash with
	# bash-completion under tmux and shellcheck for its script, python3 for
	# the layers test, and setfacl for the ACL rows.
	packages=(cmake make g++ dpkg-dev file clang libgtest-dev libclang-rt-dev
		lintian man-db groff-base mandoc strace time valgrind ansible-core
		python3-voluptuous ansible-lint openssh-server python3 bash-completion tmux
		shellcheck acl lprng) ;;
*)
	echo "usage: scripts/deps.sh [--list] [demo|build|package|test]" >&2
	exit 2 ;;
esac
if [ -n "$list" ]; then
	printf '%s\n' "${packages[@]}"
	exit 0
fi

missing=()
for package in "${packages[@]}"; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
		missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
	# su is on every Debian system; sudo only where someone installed it.
	command="bash $(printf '%q' "$(cd "$(dirname "$0")" && pwd)/deps.sh") $target"
	echo "Missing for $target: ${missing[*]}" >&2
	echo "Install them as root with:  su -c '${command//\'/\'\\\'\'}'" >&2
	echo "(it uses apt-get --no-install-recommends --no-remove and keeps" >&2
	echo "services such as LPRng's lpd from starting)" >&2
	exit 1
fi
if ! command -v apt-get >/dev/null; then
	echo "Missing for $target: ${missing[*]} (no apt-get here: install them by hand)" >&2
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
		{ grep --line-buffered -E '^(Unpacking|Setting up|E:) ' || true; }
	return "${PIPESTATUS[0]}"
}

others=() lprng=()
for package in "${missing[@]}"; do
	if [ "$package" = lprng ]; then lprng=(lprng); else others+=("$package"); fi
	if [ "$package" = openssh-server ]; then
		mkdir -p /etc/ssh
		echo "This file keeps sshd's service from starting; scripts/deps.sh" \
			"made it, for only the tests run sshd.  Remove it to run sshd." \
			> /etc/ssh/sshd_not_to_be_run
		echo "openssh-server: its service stays off" \
			"(/etc/ssh/sshd_not_to_be_run; remove that file to run sshd)" >&2
	fi
done
echo "Installing for $target: ${missing[*]} (a few minutes on a fresh machine)" >&2
apt-get update -qq
[ ${#others[@]} -eq 0 ] || install "${others[@]}"
if [ ${#lprng[@]} -gt 0 ] && ! install lprng; then
	echo "lprng not installed: it would remove installed packages" \
		"(cups-bsd?); the LPRng test will say so" >&2
fi
exit 0
