# Shared by the packaging tests: failing loudly, skipping cleanly, and a
# scratch folder that goes away however the test ends.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

# expect_eq <what> <expected> <actual>
expect_eq() {
	[ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

# at_exit <command> [<argument>...]: run it when the test ends, last
# registered first.  Each word is quoted as it is stored, so paths with
# quotes or blanks stay one word.
exit_commands=()
at_exit() { exit_commands=("$(printf '%q ' "$@")" "${exit_commands[@]}"); }
run_exit_commands() {
	local command
	for command in "${exit_commands[@]}"; do
		eval "$command" >/dev/null 2>&1 || true
	done
}
trap run_exit_commands EXIT

# make_work: $work becomes a fresh folder under the build tree.
make_work() {
	mkdir -p "$QZ_TEST_ROOT"  # each test may be the first to run
	work=$(mktemp -d "$QZ_TEST_ROOT/pkg.XXXXXX")
	chmod 755 "$work"
	at_exit rm -rf "$work"
}

# private_mounts <command> [<argument>...]: runs the command in a mount
# namespace of its own (support/private_mounts.sh says how, in a chroot
# too).  private_mounts_refused: says why none can be had here, or fails
# when one can.
private_mounts_script=$(dirname "${BASH_SOURCE[0]}")/private_mounts.sh
private_mounts() { "$BASH" "$private_mounts_script" "$@"; }
private_mounts_refused() {
	local why
	why=$("$BASH" "$private_mounts_script" true 2>&1) && return 1
	echo "$why"
}
