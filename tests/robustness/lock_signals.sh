#!/usr/bin/env bash
# The settings lock and the signals that end a setting run:
#   - a run killed with SIGKILL while it holds the lock and rewrites does
#     not hold up the next run, which succeeds and removes what the killed
#     run left (backup, lock file, temporary file);
#   - SIGINT, SIGTERM and SIGHUP during the rewrite end the run with the
#     signal and leave neither a temporary file, a backup nor a lock file,
#     nor does SIGTERM as the lock file is made and locked;
#   - a reader holding a lock on the settings file delays no writer;
#   - the writers' lock held past the limit by another writer ends the run
#     with the settings path in the message, the file unchanged, within the
#     limit even when the caller passes SIGALRM on blocked;
#   - a file system that cannot lock refuses the run the same way.
# The signals are delivered by strace at the fsync of the new settings
# file: by then the backup and the temporary file exist.
# usage: lock_signals.sh <tool built with test roots> <source dir>
tool=$(realpath "$1") source=$(realpath "$2")
. "$source/tests/support/robustness_setup.sh" Sig
command -v strace >/dev/null || skip "strace is not installed"
command -v flock >/dev/null || skip "flock (util-linux) is not installed"
perl -MPOSIX -e 1 2>/dev/null || skip "perl's POSIX module is not installed"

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
expect_eq "after SIGKILL: what the killed run left (backup, lock, temporary file) is gone" \
	"" "$(leftovers)"
echo "lock: a run after a SIGKILLed holder succeeded and cleaned what it left"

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

# The lock file is removed from the instant it exists: a signal that
# arrives as it is created and locked leaves nothing either.
reset
status=0
( strace -f -qq -o /dev/null -e trace=flock -e inject=flock:signal=TERM:when=1 \
	"$instance" -md Thick 2>/dev/null; exit $? ) 2>/dev/null || status=$?
expect_eq "SIGTERM at the lock: status" 143 "$status"
expect_eq "SIGTERM at the lock: settings file" "$old" "$(cat "$rc")"
expect_eq "SIGTERM at the lock: files left beside the settings file" "" "$(leftovers)"
echo "signals: SIGTERM as the lock file was made left nothing behind"

# 3. A reader's lock on the settings file holds up no writer.
reset
flock -s "$rc" sleep 20 &
reader=$!
at_exit kill "$reader"
until ! flock -n "$rc" true; do sleep 0.05; done
status=0
SECONDS=0
timeout 15 "$instance" -md Thick 2>"$work/err" || status=$?
kill "$reader" 2>/dev/null || true
expect_eq "reader's lock: status ($(cat "$work/err"))" 0 "$status"
grep -q '^MediaType=Thick$' "$rc" || fail "reader's lock: the option was not set"
echo "lock: a reader holding the settings file delayed a writer ${SECONDS} s"

# 4. The writers' lock held past the limit (30 s) by another writer, also
# when the caller passes SIGALRM on blocked: the bound holds either way.
# The holder keeps it a minute, so a run that waited for the holder instead
# of its bound is plain; the margin above 30 s is for a loaded machine, whose
# process starts stretch the wall time by a second or two.
hold_lock() {  # holds the lock file in the background: $holder
	flock "$rc.qzlock" sleep 60 &
	holder=$!
	at_exit kill "$holder"
	until [ -e "$rc.qzlock" ] && ! flock -n "$rc.qzlock" true; do sleep 0.05; done
}
for mask in none SIGALRM; do
	reset
	hold_lock
	status=0
	start=$(date +%s%N)
	if [ "$mask" = none ]; then
		"$instance" -md Thick 2>"$work/err" || status=$?
	else
		# The caller's mask is inherited across exec.
		perl -MPOSIX -e 'sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGALRM));
			exec @ARGV or die' "$instance" -md Thick 2>"$work/err" || status=$?
	fi
	waited=$((($(date +%s%N) - start) / 1000000))
	kill "$holder" 2>/dev/null || true
	wait "$holder" 2>/dev/null || true
	expect_eq "held lock, $mask blocked: status" 1 "$status"
	expect_eq "held lock, $mask blocked: message" "Error: $rc :cannot open file !!" "$(cat "$work/err")"
	expect_eq "held lock, $mask blocked: settings file" "$old" "$(cat "$rc")"
	[ "$waited" -ge 29000 ] || fail "held lock, $mask blocked: gave up after $waited ms, before the limit"
	[ "$waited" -le 36000 ] || fail "held lock, $mask blocked: waited $waited ms, past the limit"
	echo "lock: a run facing a held lock ($mask blocked) gave up after ${waited} ms"
done
rm -f "$rc.qzlock"

# 5. A file system without flock.
reset
status=0
strace -f -qq -o /dev/null -e trace=flock -e inject=flock:error=ENOLCK \
	"$instance" -md Thick 2>"$work/err" || status=$?
expect_eq "no flock: status" 1 "$status"
expect_eq "no flock: message" "Error: $rc :cannot open file !!" "$(cat "$work/err")"
expect_eq "no flock: settings file" "$old" "$(cat "$rc")"
