#!/usr/bin/env bash
# The rcname file is one slot for every user: root's, 0777, one name, made
# by "add" and put back by "access", updated in place by everyone else's
# setting runs.  One row each:
#   add       "add" (under umask 077) creates it root's, 0777, one name,
#             naming the printer's own settings file, and says so; one a
#             user made before the printer existed is replaced;
#   squatted  a user made it first, after a clean-up of the folder: "show"
#             warns, another user's -rcfile run fails as it always has,
#             root's "access" replaces it, and that run then works;
#   linked    a second name a user gave the file: root's file is still
#             updated in place by another user's run (both names one file,
#             the same bytes), "show" warns and "access" gives it one name
#             again, keeping what it named; a user's linked file is still
#             refused;
#   killed    another user's run updating root's linked file in place,
#             failed and killed at each call on the rcname file, leaves the
#             old path, the new one, or nothing a job reads.
# usage: rcname_slot.sh <admin command built with shared roots>
#        <tool built with shared roots> <source dir>
admin=$(realpath "$1") tool=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
. "$source/tests/support/faults.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
[ "$(id -u)" -eq 0 ] || skip "needs root to act as other users"
command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
command -v strace >/dev/null || skip "strace is not installed"
command -v python3 >/dev/null || skip "python3 is not installed"
. "$source/tests/support/shared_root.sh"

# "user" makes and links rcname files; "other" runs the tool with a
# settings file of its own.
user=65534 other=65533
as_user() { setpriv --reuid=$user --regid=$user --clear-groups -- "$@"; }
as_other() { setpriv --reuid=$other --regid=$other --clear-groups -- "$@"; }
A=$work/bin/qzprintconf-admin
mkdir -p "$work/bin" "$work/user" "$work/other"
cp "$admin" "$A"
cp "$tool" "$work/bin/qzprintconf"
chmod 755 "$work/bin"/*
chown $user "$work/user"
chown $other "$work/other"
sample=$source/sample/Printers/Sample/inf
printers=()
new_printer() {  # sets p, rc, rcname, instance, mine (other's settings file)
	p=S$$x${#printers[@]}
	printers+=("$p")
	rc=$shared_printers/$p/inf/qz${p}rc
	rcname=$shared_tmp/lprng_${p}_rcname
	instance=$shared_instances/qzprintconf_$p
	mine=$work/other/$p.rc
}
cleanup() {
	local p
	for p in "${printers[@]}"; do
		rm -rf "$shared_printers/$p" "$shared_instances/qzprintconf_$p" \
			"$shared_tmp/lprng_${p}_rcname" "$shared_tmp/lprng_${p}_rcname".qztmp.*
	done
}
at_exit cleanup
add() {  # the printer, and a settings file of the other user's for it
	(umask 077 && "$A" add "$p" "$sample/qzSamplefunc" "$sample/qzSamplerc") \
		>"$work/out" 2>"$work/err" || fail "$p: add: $(cat "$work/err")"
	sed "s/^\[.*\]$/[$p]/" "$sample/qzSamplerc" >"$mine"
	chown $other "$mine"
}
slot() { stat -c '%U %a %h' "$1"; }
# What the other user's -rcfile run ends with, status and message.
other_run() {
	local status=0
	as_other "$instance" -rcfile "$mine" -md Thick >/dev/null 2>"$work/err" || status=$?
	echo "$status $(cat "$work/err")"
}
show_warns() {  # <what> <expected part of a warning line>
	"$A" show "$p" >"$work/out" || fail "$1: show"
	grep -qF "Warning: $2" "$work/out" || fail "$1: show does not warn [$2]: $(cat "$work/out")"
}
json_slot() {  # file_owner, extra_names and problem of show --json
	"$A" show "$p" --json | python3 -c '
import json, sys
r = json.load(sys.stdin)["rcname"]
print(r["file_owner"], r["extra_names"], r["problem"])'
}

# --- add -------------------------------------------------------------------
new_printer
add
expect_eq "add: the rcname file" "root 777 1" "$(slot "$rcname")"
expect_eq "add: what it names" "$rc" "$(cat "$rcname")"
grep -qx "created $rcname" "$work/out" || fail "add: not named: $(cat "$work/out")"
expect_eq "add: show --json" "root 0 None" "$(json_slot)"
expect_eq "add: the other user's run" "0 " "$(other_run)"
expect_eq "add: the other user's run names" "$mine" "$(cat "$rcname")"
# Made by a user before the printer was added.
new_printer
as_user sh -c 'umask 022 && printf %s "$2" >"$1"' sh "$rcname" "$work/user/x.rc"
add
expect_eq "add over a user's file" "root 777 1 $rc" "$(slot "$rcname") $(cat "$rcname")"
grep -q "^$rcname: 0644 uid $user .* -> 0777 uid 0 group root\$" "$work/out" ||
	fail "add over a user's file: not said: $(cat "$work/out")"
echo "add: root's 0777 rcname file created under umask 077, a user's replaced"

# --- squatted: a user's file after a clean-up of the folder ----------------
new_printer
add
rm "$rcname"
as_user sh -c 'umask 022 && printf %s "$2" >"$1"' sh "$rcname" "$work/user/x.rc"
show_warns squatted "$rcname belongs to nobody: setting runs of other users will fail until root runs \"qzprintconf-admin access $p\""
[ "$(getent passwd $user | cut -d: -f1)" = nobody ] || fail "uid $user is not nobody here"
expect_eq "squatted: show --json" "nobody 0 owned_by_user" "$(json_slot)"
expect_eq "squatted: the other user's run" "1 Error: $rcname :cannot open file !!" "$(other_run)"
expect_eq "squatted: the user's file" "$work/user/x.rc" "$(cat "$rcname")"
"$A" access "$p" >"$work/out" || fail "squatted: access"
grep -q "^$rcname: 0644 uid $user .* -> 0777 uid 0 group root\$" "$work/out" ||
	fail "squatted: access did not say it: $(cat "$work/out")"
expect_eq "squatted: after access" "root 777 1 $rc" "$(slot "$rcname") $(cat "$rcname")"
expect_eq "squatted: the other user's run after access" "0 " "$(other_run)"
expect_eq "squatted: what it names then" "$mine" "$(cat "$rcname")"
"$A" access "$p" >"$work/out" || fail "squatted: access again"
! grep -q "$rcname" "$work/out" || fail "squatted: a sound file replaced: $(cat "$work/out")"
expect_eq "squatted: access keeps a sound file's choice" "$mine" "$(cat "$rcname")"
echo "squatted: warned, the other user refused as before, access hands it back"

# --- linked: a second name, on root's file and on a user's -----------------
# owner (root|user) | other user's run: status | the file after it
while read -r owner want_status want_names; do
	new_printer
	add
	if [ "$owner" = user ]; then
		rm "$rcname"
		as_user sh -c 'printf %s "$2" >"$1" && chmod 666 "$1"' sh "$rcname" "$rc"
	fi
	as_user ln "$rcname" "$work/user/$p.second" || fail "linked ($owner): ln"
	inode=$(stat -c %i "$rcname")
	status=$(other_run)
	expect_eq "linked ($owner): the other user's run" "$want_status" "${status%% *}"
	expect_eq "linked ($owner): what it names" "${!want_names}" "$(cat "$rcname")"
	expect_eq "linked ($owner): the same file" "$inode 2" "$(stat -c '%i %h' "$rcname")"
	cmp -s "$rcname" "$work/user/$p.second" || fail "linked ($owner): the names differ"
	[ "$owner" = root ] || continue
	show_warns linked "$rcname has 1 other name, a hard link someone made (\"qzprintconf-admin access $p\""
	expect_eq "linked: show --json" "root 1 extra_names" "$(json_slot)"
	"$A" access "$p" >"$work/out" || fail "linked: access"
	grep -q "^$rcname: 0777 uid 0 group root, 2 names -> 0777 uid 0 group root\$" "$work/out" ||
		fail "linked: access did not say it: $(cat "$work/out")"
	expect_eq "linked: after access" "root 777 1 $mine" "$(slot "$rcname") $(cat "$rcname")"
	[ "$(stat -c %i "$rcname")" != "$inode" ] || fail "linked: access kept the linked file"
done <<'EOF'
root 0 mine
user 1 rc
EOF
echo "linked: root's file updated in place through a second name, then given one again; a user's refused"

# --- killed: the in-place update of root's linked file ---------------------
new_printer
add
second=$work/user/$p.second
reset() {  # root's file, as "access" leaves it, naming the printer's own
	rm -f "$rcname" "$rcname".qztmp.* "$second"
	printf %s "$rc" >"$rcname"
	chmod 777 "$rcname"
	as_user ln "$rcname" "$second"
}
named() {
	"$A" show "$p" --json | python3 -c '
import json, sys
names = json.load(sys.stdin)["rcname"]["names"]
print("none" if names is None else names)'
}
calls=open,openat,read,write,pwrite64,fsync,fdatasync,close,rename,renameat,renameat2,link,linkat,unlink,unlinkat,fchmod,ftruncate,flock,fstat,newfstatat
reset
as_other strace -f -qq -y -o "$work/other/clean" -e trace="$calls" "$instance" -rcfile "$mine" -md Thick ||
	fail "killed: the clean run failed"
expect_eq "killed: the clean run" "$mine" "$(named)"
# Each call on the rcname file: "<call> <n>", n counting every call of that
# name, as strace's when= does.
points=$(awk -v f="$rcname" '
	{ call = $0; sub(/^[0-9]+ +/, "", call); sub(/\(.*/, "", call); n = ++count[call] }
	index($0, f) { print call, n }' "$work/other/clean")
[ -n "$points" ] || fail "killed: the clean run made no call on $rcname"
grep -q "^pwrite64 " <<<"$points" || fail "killed: the clean run did not write in place"
tried=0 absent=0
while read -r call n; do
	for mode in error kill; do
		reset
		( as_other strace -f -qq -o /dev/null -e trace="$call" \
			-e inject="$call:$(fault_for "$call" "$mode"):when=$n" \
			"$instance" -rcfile "$mine" -md Thick >/dev/null 2>&1 ) 2>/dev/null || true
		tried=$((tried + 1))
		now=$(named)
		case $now in
		"$rc"|"$mine") ;;
		none) absent=$((absent + 1)) ;;
		*) fail "killed: $call #$n ($mode) left the rcname file naming $now" ;;
		esac
		cmp -s "$rcname" "$second" || fail "killed: $call #$n ($mode): the names differ"
	done
done <<<"$points"
echo "killed: $tried points on the rcname file, $absent left nothing a job reads, none another path"
