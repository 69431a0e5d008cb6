#!/usr/bin/env bash
# Files a user names for the jobs, as a hostile user would name them.  Each
# row plants one thing in the rcname file and runs "job" (and "show") the
# way the queue does: the job must print the printer's own values, give the
# row's reason, and never open what it was not meant to: a device, a FIFO
# or a file of the kernel's own is never opened (seen with strace).
# usage: named_files.sh <tool built with test roots> <its admin command> <source dir>
tool=$(realpath "$1") admin=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/robustness_setup.sh" Nmd
command -v strace >/dev/null || skip "strace is not installed"
me=$(id -un)

# A root-owned file whose text a user chooses: a process's command line.
# (A set-user-ID program started by a user is root's; this one is ours.)
payload=$(printf '[%s]\nMediaType=Label\nCopies=77\n' "$printer")
bash -c 'exec -a "$0" sleep 60' "$payload" &
proc_pid=$!
at_exit kill "$proc_pid"
sleep 0.2  # until exec has replaced the command line

# A FIFO with a writer waiting for a reader: an open would release it.
mkfifo "$work/fifo"
( exec 3>"$work/fifo"; echo opened >"$work/fifo-opened" ) &
fifo_pid=$!
at_exit kill "$fifo_pid"

# Another printer's settings file, the user's own and 0644.
printf '[Other%s]\nMediaType=Label\nCopies=40\n' "$printer" >"$work/other.rc"
chmod 644 "$work/other.rc"

own_copies=$(sed -n 's/^Copies=//p' "$rc")

# row <what> <named path> <reason> <path never opened, or "">
# (the queue's filter runs "job" with the job's user: here, ours)
row() {
	local what=$1 named=$2 reason=$3 untouched=$4 out
	printf '%s' "$named" >"$rcname"
	strace -f -qq -y -e trace=open,openat -o "$work/trace" \
		"$admin" job "$printer" --user "$me" --json >"$work/out" 2>"$work/err" ||
		fail "$what: job failed: $(cat "$work/err")"
	out=$(cat "$work/out")
	[[ $out == *"\"reason\": \"$reason\""* ]] || fail "$what: not $reason: $out"
	[[ $out == *"\"source\": \"own\""* ]] || fail "$what: the job read it: $out"
	[[ $out == *"{\"key\": \"Copies\", \"value\": $own_copies, "* ]] ||
		fail "$what: Copies not the printer's own: $out"
	"$admin" show "$printer" >"$work/show" 2>&1 || fail "$what: show failed"
	grep -q "^Queue reads: $rc\$" "$work/show" || fail "$what: show: $(cat "$work/show")"
	if [ -n "$untouched" ]; then
		# An O_PATH open only names the file: it reaches no driver and
		# no FIFO.  Any other open of it, by name or through /proc/self/fd
		# (strace -y shows what a descriptor is), would.
		! grep -v O_PATH "$work/trace" |
			grep -F -e "\"$untouched\"" -e "<$untouched>" ||
			fail "$what: $untouched was opened"
	fi
	echo "named files $what: $reason, printer's own values"
}

# A regular file: opened, then known by its file system, never read.
row "a root process's command line" "/proc/$proc_pid/cmdline" cannot_open ""
row "a terminal device" /dev/tty cannot_open /dev/tty
row "a device that reads forever" /dev/zero cannot_open /dev/zero
row "a FIFO with a writer waiting" "$work/fifo" cannot_open "$work/fifo"
[ ! -e "$work/fifo-opened" ] || fail "the FIFO's writer was released"
row "another printer's settings file" "$work/other.rc" other_printer ""
grep -q "whose section is \[Other$printer\], not \[$printer\]" "$work/show" ||
	fail "show does not say why: $(cat "$work/show")"

# Races: the named path is swapped while the jobs look at it, so that a
# look and an open would see different things.  A FIFO whose writer waits
# for a reader tells whether any open reached it.
command -v python3 >/dev/null || skip "python3 is not installed"
swapper() {  # <a> <b>: exchanges the two names, over and over
	python3 -c '
import ctypes, sys
libc = ctypes.CDLL(None, use_errno=True)
a, b = (p.encode() for p in sys.argv[1:3])
while True:
    libc.renameat2(-100, a, -100, b, 2)  # AT_FDCWD, RENAME_EXCHANGE
' "$1" "$2" &
	at_exit kill $!
}
mkdir -p "$work/race/real" "$work/race/fifos"
printf '[%s]\nCopies=9\n' "$printer" >"$work/race/real/x"
printf '[%s]\nCopies=9\n' "$printer" >"$work/race/f"
mkfifo "$work/race/fifos/x" "$work/race/g"
ln "$work/race/g" "$work/race/g-kept"  # the FIFO under a name that stays
for fifo in "$work/race/fifos/x" "$work/race/g-kept"; do
	( while :; do exec 3>"$fifo"; echo released >>"$work/race/log"; exec 3>&-; done ) &
	at_exit kill $!
done
ln -s real "$work/race/d"
ln -s fifos "$work/race/e"
swapper "$work/race/d" "$work/race/e"   # a folder link that flips
swapper "$work/race/f" "$work/race/g"   # a file and a FIFO trading names
for named in "$work/race/d/x" "$work/race/f"; do
	printf '%s' "$named" >"$rcname"
	for _ in $(seq 150); do
		"$admin" job "$printer" --user "$me" >/dev/null 2>&1 || fail "job failed in a race"
	done
done
[ ! -s "$work/race/log" ] ||
	fail "a FIFO was opened $(grep -c '' "$work/race/log") times in the races"
echo "named files races: 300 jobs, no FIFO ever opened"

# Without /proc (a chroot, an image build), the printer's own files still
# work and a file a user names counts as absent.
if [ "$(id -u)" -ne 0 ]; then
	echo "named files without /proc: not checked (needs root to mount)"
elif why=$(private_mounts_refused); then
	[ "${CI:-}" != true ] || fail "without /proc: $why (CI must run this)"
	echo "named files without /proc: not checked ($why)"
else
	printf '[%s]\nCopies=5\n' "$printer" >"$work/mine.rc"
	chmod 644 "$work/mine.rc"
	printf '%s' "$work/mine.rc" >"$rcname"
	private_mounts sh -c '
		mount -t tmpfs none /proc || exit 3
		"$1" job "$2" --user "$3" --json >"$4/noproc.json" &&
			"$5" -copies 3 >"$4/noproc.run" 2>&1' sh \
		"$admin" "$printer" "$me" "$work" "$instance" ||
		fail "without /proc: status $?: $(cat "$work/noproc.json" "$work/noproc.run" 2>&1)"
	grep -q '"reason": "cannot_open", "why": "[^"]*without /proc mounted"' \
		"$work/noproc.json" || fail "without /proc: $(cat "$work/noproc.json")"
	grep -q '^Copies=3$' "$rc" || fail "without /proc the setting run did not set"
	echo "named files without /proc: the user's file absent, the printer's own set"
fi
echo "named files: every planted file refused, nothing opened that should not be"
