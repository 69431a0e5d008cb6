#!/usr/bin/env bash
# A setting run that names a new settings file ("-rcfile") is killed at
# each file-system call, and separately made to fail at each of them, then
# the queue's own reader ("qzprintconf-admin show --json") says what the
# rcname file names: the old path, the new path, or nothing a job reads.
# Never a third path, such as the new one spliced onto the old one's tail.
# The two ways the rcname file is written:
#   rename    the runner's own rcname file: a new file renamed over it;
#   in-place  another user's rcname file in the sticky folder, which the
#             runner may write but not replace: rewritten in place under
#             its lock.  Needs root, to act as two users.
# The calls come from a traced clean run, so the test follows the code.
# usage: rcname_update.sh <tool built with shared roots> <its admin command>
#        <source dir> rename|in-place
tool=$(realpath "$1") admin=$(realpath "$2") source=$(realpath "$3") way=$4
. "$source/tests/support/lib.sh"
. "$source/tests/support/faults.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
command -v strace >/dev/null || skip "strace is not installed"
command -v python3 >/dev/null || skip "python3 is not installed"
case $way in
rename) runner=() ;;
in-place)
	[ "$(id -u)" -eq 0 ] || skip "needs root to act as two users"
	command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
	runner=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
	owner=65533 ;;
*) fail "usage: $0 <tool> <admin> <source> rename|in-place" ;;
esac
. "$source/tests/support/shared_root.sh"

printer=R$$
inf=$shared_printers/$printer/inf
rc=$inf/qz${printer}rc
rcname=$shared_tmp/lprng_${printer}_rcname
at_exit rm -rf "$shared_printers/$printer" "$rcname"
mkdir -p "$inf" "$work/bin" "$work/mine" "$work/trace"
chmod -R 755 "$shared_printers/$printer"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$inf/qz${printer}func"
sed "s/^\[.*\]$/[$printer]/" "$source/sample/Printers/Sample/inf/qzSamplerc" > "$rc"
chmod 644 "$inf"/*
instance=$work/bin/qzprintconf_$printer
cp "$tool" "$instance"
chmod 755 "$work/bin" "$instance"
mine=$work/mine/mine.rc
[ "$way" = rename ] || chown 65534:65534 "$work/mine" "$work/trace"

calls=open,openat,creat,read,write,pwrite64,fsync,fdatasync,close,rename,renameat,renameat2,link,linkat,unlink,unlinkat,chmod,fchmod,fchmodat,ftruncate,flock,fstat,newfstatat,getcwd
args=(-rcfile "$mine" -md Thick)

# The rcname file names the printer's own settings file; for the in-place
# way it belongs to another user, who let everyone write it.
reset() {
	rm -f "$rcname" "$rcname".qztmp.* "$work/mine"/*
	sed "s/^\[.*\]$/[$printer]/" "$source/sample/Printers/Sample/inf/qzSamplerc" > "$mine"
	printf '%s' "$rc" > "$rcname"
	chmod 666 "$rcname"
	if [ "$way" = in-place ]; then
		chown 65534:65534 "$mine"
		chown "$owner:$owner" "$rcname"
	fi
}

# What the queue's reader makes of the rcname file: the path it names, or
# "none" when no job reads what it holds.
named() {
	"$admin" show "$printer" --json | python3 -c '
import json, sys
names = json.load(sys.stdin)["rcname"]["names"]
print("none" if names is None else names)'
}

reset
inode=$(stat -c %i "$rcname")
"${runner[@]}" strace -f -qq -o "$work/trace/clean" -e trace="$calls" "$instance" "${args[@]}" ||
	fail "the clean run failed"
expect_eq "clean run: what the rcname file names" "$mine" "$(named)"
if [ "$way" = in-place ]; then
	expect_eq "clean run: the rcname file's owner and inode (written in place)" \
		"$owner $inode" "$(stat -c '%u %i' "$rcname")"
fi
counts=$(call_counts "$work/trace/clean")


points=0 bad=0 absent=0
while read -r count call; do
	for ((n = 1; n <= count; n++)); do
		for mode in error kill; do
			reset
			fault=$(fault_for "$call" "$mode")
			# The outer shell only hides bash's "Killed" notice.
			( "${runner[@]}" strace -f -qq -o /dev/null -e trace="$call" \
				-e inject="$call:$fault:when=$n" \
				"$instance" "${args[@]}" >/dev/null 2>&1 ) 2>/dev/null || true
			points=$((points + 1))
			now=$(named)
			case $now in
			"$rc"|"$mine") ;;
			none) absent=$((absent + 1)) ;;
			*)
				bad=$((bad + 1))
				echo "BAD at $call #$n ($mode): the rcname file names $now" ;;
			esac
		done
	done
done <<<"$counts"

echo "rcname update ($way): calls of a clean run:" $(awk '{printf "%s x%s, ", $2, $1}' <<<"$counts")
echo "rcname update ($way): $points points tried, $absent left nothing a job reads, $bad named another file"
[ "$bad" -eq 0 ] || fail "$bad runs left the rcname file naming another file"
