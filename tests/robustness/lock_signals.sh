#!/usr/bin/env bash
# The settings lock and the signals that end a setting run:
#   - a run killed with SIGKILL while it holds the lock and rewrites does
#     not hold up the next run, which succeeds and removes the stray backup;
#   - SIGINT, SIGTERM and SIGHUP during the rewrite end the run with the
#     signal and leave neither a temporary file nor a backup;
#   - a lock held past the limit by another process ends the run with the
#     settings path in the message, the file unchanged;
#   - a file system that cannot lock refuses the run the same way.
# The signals are delivered by strace at the fsync of the new settings
# file: by then the backup and the temporary file exist.
# usage: lock_signals.sh <tool built with test roots> <source dir>
tool=$(realpath "$1") source=$(realpath "$2")
. "$source/tests/support/robustness_setup.sh" Sig
command -v strace >/dev/null || skip "strace is not installed"
command -v flock >/dev/null || skip "flock (util-linux) is not installed"

old=$(cat "$rc")
leftovers() { find "$inf" -mindepth 1 ! -name "qz${printer}rc" ! -name "qz${printer}func" -printf '%f '; }
reset() {
	printf '%s\n' "$old" > "$rc"
	find "$inf" -mindepth 1 ! -name "qz${printer}rc" ! -name "qz${printer}func" -delete
}

# Which fsync of a clean run syncs the new settings file.
reset
strace -f -qq -y -o "$work/fsyncs" -e trace=fsync "$instance" -md Thin >/dev/null 2>&1
nth=$(grep -n "fsync([0-9]*<$rc\.[^>]*>)" "$work/fsyncs" | head -n 1 | cut -d: -f1)
[ -n "$nth" ] || fail "a clean run never syncs a new settings file: $(cat "$work/fsyncs")"

# 1. SIGKILL while the lock is held.
reset
status=0
( strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL:when=$nth \
	"$instance" -md Thick 2>/dev/null; exit $? ) 2>/dev/null || status=$?
expect_eq "SIGKILL: status" 137 "$status"
expect_eq "SIGKILL: settings file" "$old" "$(cat "$rc")"
[ -e "$rc.old" ] || fail "SIGKILL: the killed run made no backup (was it in the rewrite?)"
status=0
"$instance" -md Thin 2>"$work/err" || status=$?
expect_eq "after SIGKILL: status" 0 "$status"
grep -q '^MediaType=Thin$' "$rc" || fail "after SIGKILL: the next run's value is missing"
[ ! -e "$rc.old" ] || fail "after SIGKILL: the stray backup is still there"
echo "lock: a run after a SIGKILLed holder succeeded; left by the killed run: $(leftovers)"

# 2. Termination signals during the rewrite.
for signal in INT:130 TERM:143 HUP:129; do
	name=${signal%:*} expected=${signal#*:}
	reset
	status=0
	( strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=$name:when=$nth \
		"$instance" -md Thick 2>/dev/null; exit $? ) 2>/dev/null || status=$?
	expect_eq "SIG$name: status" "$expected" "$status"
	expect_eq "SIG$name: settings file" "$old" "$(cat "$rc")"
	expect_eq "SIG$name: files left beside the settings file" "" "$(leftovers)"
done
echo "signals: SIGINT, SIGTERM and SIGHUP during the rewrite left nothing behind"

# 3. A lock held past the limit (30 s) by another process.
reset
flock "$rc" sleep 45 &
holder=$!
at_exit kill "$holder"
for ((i = 0; i < 100; i++)); do  # until the helper holds it
	flock -n "$rc" true || break
	sleep 0.05
done
! flock -n "$rc" true || fail "the helper never took the lock"
status=0
SECONDS=0
"$instance" -md Thick 2>"$work/err" || status=$?
waited=$SECONDS
kill "$holder" 2>/dev/null || true
expect_eq "held lock: status" 1 "$status"
expect_eq "held lock: message" "Error: $rc :cannot open file !!" "$(cat "$work/err")"
expect_eq "held lock: settings file" "$old" "$(cat "$rc")"
expect_eq "held lock: files left" "" "$(leftovers)"
echo "lock: a run facing a held lock gave up after ${waited} s"

# 4. A file system without flock.
reset
status=0
strace -f -qq -o /dev/null -e trace=flock -e inject=flock:error=ENOLCK \
	"$instance" -md Thick 2>"$work/err" || status=$?
expect_eq "no flock: status" 1 "$status"
expect_eq "no flock: message" "Error: $rc :cannot open file !!" "$(cat "$work/err")"
expect_eq "no flock: settings file" "$old" "$(cat "$rc")"
