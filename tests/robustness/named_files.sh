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
	strace -f -qq -e trace=open,openat -o "$work/trace" \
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
		! grep -F "\"$untouched\"" "$work/trace" ||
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
echo "named files: every planted file refused, nothing opened that should not be"
