#!/usr/bin/env bash
# Makes each file-system call of a setting run fail in turn, and separately
# kills the run at each of them, then checks what a print filter would find:
# the settings path holds the complete previous or the complete new file,
# the exit status is 0 only when the new file is in place, and a failed run
# says why in one line.  A folder sync that fails after a file went in
# (the rcname file's, the settings file's) leaves the run standing: status
# 0, the new file, and one warning naming the folder and the cause.  The
# calls come from a traced clean run, so the test follows the code as it
# changes.
# usage: fault_injection.sh <tool built with test roots> <source dir>
tool=$(realpath "$1") source=$(realpath "$2")
. "$source/tests/support/robustness_setup.sh" Flt
. "$source/tests/support/faults.sh"
command -v strace >/dev/null || skip "strace is not installed"

calls=open,openat,creat,read,write,pwrite64,fsync,fdatasync,close,rename,renameat,renameat2,link,linkat,unlink,unlinkat,chmod,fchmod,fchmodat,ftruncate,flock,fstat,newfstatat,getcwd
args=(-md Thick -copies 3 -pt Letter)
old=$(cat "$rc")

reset() {
	printf '%s\n' "$old" > "$rc"
	chmod 666 "$rc"
	find "$inf" -mindepth 1 ! -name "qz${printer}rc" ! -name "qz${printer}func" -delete
	rm -f "$rcname"
}

reset
strace -f -qq -y -o "$work/clean.trace" -e trace="$calls" "$instance" "${args[@]}" ||
	fail "the clean run failed"
new=$(cat "$rc")
[ "$new" != "$old" ] || fail "the clean run changed nothing"
# "name(" at the start of each traced line (after the pid strace adds)
counts=$(call_counts "$work/clean.trace")
# "<n> <folder>" for each fsync of a folder: the n-th fsync of the run
folder_syncs=$(grep '^[0-9]* *fsync(' "$work/clean.trace" |
	sed -n 's/.*fsync([0-9]*<\(.*\)>).*/\1/p' | awk '{print NR, $0}' |
	while read -r n path; do [ -d "$path" ] && echo "$n $path"; done)
[ "$(wc -l <<<"$folder_syncs")" -ge 2 ] ||
	fail "the clean run synced no rcname and settings folders: $folder_syncs"

points=0 losses=0 unsynced=0
# An EACCES at the settings lock is what a user who may not write meets:
# the lock's line, then the line that says who may.
refused_user() {  # <stderr file>
	[ "$(grep -c . "$1")" -eq 2 ] &&
		[ "$(sed -n 1p "$1")" = "Error: $rc :cannot open file !!" ] &&
		sed -n 2p "$1" | grep -q "^qzprintconf_[^:]*: only root[^;]* may change [^;]*; for your own jobs: qzprintconf-admin defaults "
}
check_run() {  # <what> <status> <stderr file> <mode> [<folder not synced>]
	local what=$1 status=$2 err=$3 mode=$4 folder=${5:-} now
	points=$((points + 1))
	now=$(cat "$rc" 2>/dev/null) || now="<missing>"
	if [ -n "$folder" ] && { [ "$status" -ne 0 ] || [ "$now" != "$new" ] ||
		[ "$(cat "$err")" != "Warning: $folder :not synced (Input/output error) !!" ]; }; then
		losses=$((losses + 1))
		echo "BAD UNSYNCED at $what (status $status): $(cat "$err")"
	elif [ "$now" != "$old" ] && [ "$now" != "$new" ]; then
		losses=$((losses + 1))
		echo "LOSS at $what: settings file is neither old nor new"
	elif [ "$mode" = error ] && [ "$status" -eq 0 ] && [ "$now" != "$new" ]; then
		losses=$((losses + 1))
		echo "LOSS at $what: status 0 without the new file"
	elif [ "$mode" = error ] && [ "$status" -ne 0 ] &&
		[ "$(grep -c . "$err")" -ne 1 ] && ! refused_user "$err"; then
		losses=$((losses + 1))
		echo "BAD MESSAGE at $what (status $status): $(cat "$err")"
	fi
}

while read -r count call; do
	for ((n = 1; n <= count; n++)); do
		for mode in error kill; do
			reset
			fault=$(fault_for "$call" "$mode")
			status=0
			# The outer shell only hides bash's "Killed" notice.
			( strace -f -qq -o /dev/null -e trace="$call" \
				-e inject="$call:$fault:when=$n" \
				"$instance" "${args[@]}" 2>"$work/err"; exit $? ) 2>/dev/null ||
				status=$?
			folder=
			[ "$call $mode" != "fsync error" ] ||
				folder=$(awk -v n="$n" '$1 == n { print $2 }' <<<"$folder_syncs")
			[ -z "$folder" ] || unsynced=$((unsynced + 1))
			check_run "$call #$n ($mode)" "$status" "$work/err" "$mode" "$folder"
		done
	done
done <<<"$counts"

echo "calls of a clean setting run:" $(awk '{printf "%s x%s, ", $2, $1}' <<<"$counts")
echo "fault injection: $points points tried, $losses losses, $unsynced folders not synced"
[ "$losses" -eq 0 ] || fail "$losses runs lost or misreported the settings"
