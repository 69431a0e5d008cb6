#!/usr/bin/env bash
# The order of a setting run's calls, read from a trace: the new settings
# file is synced after its last write and before the rename that puts it in
# place, and its folder is synced after that rename.  Kills and injected
# faults cannot see a missing sync; only a power loss would.  Checked for
# the printer's own settings file and for an "-rcfile" elsewhere.
# usage: sync_order.sh <tool built with test roots> <source dir>
tool=$(realpath "$1") source=$(realpath "$2")
. "$source/tests/support/robustness_setup.sh" Syn
command -v strace >/dev/null || skip "strace is not installed"

# check_order <settings path> <args...>
check_order() {
	local target=$1 trace=$work/trace
	shift
	target=$(realpath "$target")
	strace -f -qq -y -o "$trace" -e trace=write,fsync,rename,renameat,renameat2 \
		"$instance" "$@" >/dev/null 2>&1 || fail "$target: the run failed"
	awk -v target="$target" -v dir="${target%/*}" '
		function fd_path(line) {  # the path strace -y shows for the fd
			if (!match(line, /\(([0-9]+)<[^>]*>/)) return ""
			line = substr(line, RSTART, RLENGTH)
			sub(/^\([0-9]+</, "", line); sub(/>$/, "", line)
			return line
		}
		{ sub(/^[0-9]+ +/, "") }
		/^write\(/ && index(fd_path($0), target ".") == 1 { temp = fd_path($0); last_write = NR }
		/^fsync\(/ && temp != "" && fd_path($0) == temp { file_sync = NR }
		/^rename/ && temp != "" && index($0, "\"" temp "\", ") && index($0, "\"" target "\")") { renamed = NR }
		/^fsync\(/ && renamed && fd_path($0) == dir { dir_sync = NR }
		END {
			if (!last_write) { print "no write to a new settings file"; exit 1 }
			if (!(file_sync > last_write)) { print "new file not synced after its last write"; exit 1 }
			if (!(renamed > file_sync)) { print "renamed before it was synced"; exit 1 }
			if (!(dir_sync > renamed)) { print "folder not synced after the rename"; exit 1 }
			printf "write %d, sync %d, rename %d, folder sync %d\n", last_write, file_sync, renamed, dir_sync
		}' "$trace" >"$work/order" || fail "$target: $(cat "$work/order")"
	echo "sync order ($target): $(cat "$work/order")"
}

check_order "$rc" -md Thick
other=$work/elsewhere/settings.rc
mkdir -p "$work/elsewhere"
cp "$rc" "$other"
check_order "$other" -rcfile "$other" -md Thin
