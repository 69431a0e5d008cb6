#!/usr/bin/env bash
# What a local user tries against root's admin commands, one row each; every
# one is refused and leaves nothing behind:
#   link      a link of the user's own as an input of "add" is refused, and
#             while the user swaps it with a valid file, as fast as it can,
#             no root-only file is ever installed (the input is opened once);
#   former fd a descriptor the user opened on the settings file while they
#             could write it no longer writes the printer's once "access"
#             has taken the printer back;
#   lock      the user's lock file, held, is removed by "access": root's
#             next "set" does not wait for it;
#   prepared  what a member leaves before losing the printer (a second name
#             of the settings file as the lock, held; a folder as the
#             backup, and one 40 deep as a temporary; a settings file too
#             large to copy; a second name of a root-only file as the
#             capability file) never keeps the settings file writable to
#             them, nor is a root-only file copied anywhere readable;
#   rcname    a folder a user made at the rcname path does not stop a purge;
#   names     names holding terminal controls reach root's terminal escaped,
#             from "remove --purge" and from "add"; only the six-character
#             suffix counts as a temporary file.
# usage: admin_attacks.sh <admin command built with shared roots>
#        <tool built with shared roots> <source dir>
admin=$(realpath "$1") tool=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
[ "$(id -u)" -eq 0 ] || skip "needs root to act as another user"
command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
command -v flock >/dev/null || skip "flock (util-linux) is not installed"
. "$source/tests/support/shared_root.sh"

user=65534
as_user() { setpriv --reuid=$user --regid=$user --clear-groups -- "$@"; }
# A member of the printer's group (root's group here) while they are one.
as_member() { setpriv --reuid=$user --regid=$user --groups=0 -- "$@"; }
A=$work/bin/qzprintconf-admin
mkdir -p "$work/bin" "$work/user"
cp "$admin" "$A"
cp "$tool" "$work/bin/qzprintconf"
chmod 755 "$work/bin"/*
chown $user "$work/user"
sample=$source/sample/Printers/Sample/inf
printers=()
new_printer() {  # sets p, inf, rc, func
	p=T$$x${#printers[@]}
	printers+=("$p")
	inf=$shared_printers/$p/inf rc=$shared_printers/$p/inf/qz${p}rc
	func=$shared_printers/$p/inf/qz${p}func
}
cleanup() {
	local p
	for p in "${printers[@]}"; do
		rm -rf "$shared_printers/$p" "$shared_instances/qzprintconf_$p" \
			"$shared_tmp/lprng_${p}_rcname" "$shared_printers/.qzadd.$p."*
	done
}
at_exit cleanup
nothing_left() {  # <printer>
	[ ! -e "$shared_printers/$1" ] && [ ! -e "$shared_instances/qzprintconf_$1" ] &&
		! ls -A "$shared_printers" | grep -q "^\.qzadd\.$1\."
}

# --- link: a user's link as input; a swap race ----------------------------
secret=$work/secret
mkdir -m 700 "$secret"
{ cat "$sample/qzSamplefunc"; echo "# root only: 5ecre7"; } >"$secret/func"
chmod 600 "$secret/func"
new_printer
ln -s "$secret/func" "$work/user/func"
chown -h $user "$work/user/func"
status=0
"$A" add "$p" "$work/user/func" "$sample/qzSamplerc" >/dev/null 2>"$work/err" || status=$?
expect_eq "link: status" 1 "$status"
expect_eq "link: message" "qzprintconf-admin: cannot read $work/user/func: a symbolic link owned by another user" "$(cat "$work/err")"
nothing_left "$p" || fail "link: something of $p was left"
# The user swaps a link to the root-only file with a valid file of their
# own while root adds, again and again.
cp "$sample/qzSamplefunc" "$work/user/valid"
chown $user "$work/user/valid"
as_user sh -c 'cd "$1" && while [ ! -e stop ]; do
	ln -sf "$2" func.new && mv -f func.new func
	cp valid func.new && mv -f func.new func
done' sh "$work/user" "$secret/func" >/dev/null 2>&1 &
swapper=$!
at_exit kill $swapper
installed=0
for _ in $(seq 40); do
	new_printer
	if "$A" add "$p" "$work/user/func" "$sample/qzSamplerc" >/dev/null 2>&1; then
		installed=$((installed + 1))
		! grep -q 5ecre7 "$func" || fail "swap: the root-only file was installed as $func"
		cmp -s "$func" "$sample/qzSamplefunc" || fail "swap: $func is not what was read"
	else
		nothing_left "$p" || fail "swap: a failed add left something of $p"
	fi
done
touch "$work/user/stop"
wait $swapper 2>/dev/null || true
echo "link: refused; $installed of 40 adds during the swaps installed the user's valid file, none the root-only one"

# --- former fd: a descriptor opened while the user could write -------------
new_printer
"$A" add "$p" --group root "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
	fail "former fd: add --group"
before=$(cat "$rc")
as_member sh -c 'exec 3>>"$1"; touch "$2/opened"
	while [ ! -e "$2/go" ]; do sleep 0.05; done
	echo "Copies=77" >&3' sh "$rc" "$work/user" &
writer=$!
for _ in $(seq 100); do [ -e "$work/user/opened" ] && break; sleep 0.05; done
[ -e "$work/user/opened" ] || fail "former fd: the member did not open the file"
"$A" access "$p" >/dev/null || fail "former fd: access"
touch "$work/user/go"
wait $writer || fail "former fd: the member's write failed"
expect_eq "former fd: the settings file after the write" "$before" "$(cat "$rc")"
expect_eq "former fd: owner and mode" "root root 644" "$(stat -c '%U %G %a' "$rc")"
echo "former fd: the old descriptor writes a file the printer no longer has"

# --- lock: a lock the user holds -------------------------------------------
new_printer
"$A" add "$p" --group root "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
	fail "lock: add --group"
as_member flock "$rc.qzlock" sh -c 'echo $$ >"$1/sleeper"; touch "$1/locked"
	exec sleep 60' sh "$work/user" >/dev/null 2>&1 &
holder=$!
stop_holder() { kill "$holder" "$(cat "$work/user/sleeper" 2>/dev/null)" 2>/dev/null || true; }
at_exit stop_holder
for _ in $(seq 100); do [ -e "$work/user/locked" ] && break; sleep 0.05; done
[ "$(stat -c %u "$rc.qzlock")" = $user ] || fail "lock: the user holds no lock file"
out=$("$A" access "$p") || fail "lock: access"
[[ $out == *"removed $rc.qzlock"* ]] || fail "lock: access did not say it removed the lock: $out"
start=$SECONDS
timeout 20 "$A" set "$p" Copies=3 >/dev/null || fail "lock: root's set after access"
[ $((SECONDS - start)) -lt 5 ] || fail "lock: root's set waited $((SECONDS - start)) s"
stop_holder
echo "lock: removed by access; root's set did not wait"

# --- prepared: what a member leaves behind before access takes it back -----
new_printer
"$A" add "$p" --group root "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
	fail "prepared: add --group"
as_member ln "$rc" "$rc.qzlock"
as_member mkdir "$rc.old"
as_member mkdir -p "$rc.qztmp.Nest40$(printf '/d%.0s' {1..39})"  # 40 folders deep
touch "$func.qztmp.Ab12Cd"  # what a killed access leaves
rm -f "$work/user/locked"
as_member flock "$rc.qzlock" sh -c 'touch "$1/locked"; exec sleep 60' sh "$work/user" \
	>/dev/null 2>&1 &
held=$!
at_exit kill $held
for _ in $(seq 100); do [ -e "$work/user/locked" ] && break; sleep 0.05; done
out=$(timeout 20 "$A" access "$p") || fail "prepared: access: $out"
for gone in "$rc.qzlock" "$rc.old" "$rc.qztmp.Nest40" "$func.qztmp.Ab12Cd"; do
	[ ! -e "$gone" ] || fail "prepared: $gone stays"
done
expect_eq "prepared: the settings file" "root root 644 1" "$(stat -c '%U %G %a %h' "$rc")"
timeout 20 "$A" set "$p" Copies=3 >/dev/null || fail "prepared: root's set after access"
kill $held 2>/dev/null || true
# A settings file the member made too large to copy is still taken back.
"$A" access "$p" --group root >/dev/null || fail "prepared: access --group"
as_member truncate -s 2M "$rc"
status=0
"$A" access "$p" >/dev/null 2>"$work/err" || status=$?
expect_eq "prepared: access over a large file" 1 "$status"
grep -q "cannot repair $rc: larger than" "$work/err" || fail "prepared: $(cat "$work/err")"
expect_eq "prepared: the large settings file's mode" 644 "$(stat -c %a "$rc")"
# A second name of a root-only file (where the kernel lets users link
# others' files; made by root here) is never copied.
ln -f "$secret/func" "$func"
status=0
"$A" access "$p" >/dev/null 2>"$work/err" || status=$?
expect_eq "prepared: access over a linked file" 1 "$status"
expect_eq "prepared: the root-only file" "600 2" "$(stat -c '%a %h' "$func")"
! grep -rqs 5ecre7 "$inf" --exclude="$(basename "$func")" ||
	fail "prepared: the root-only text was copied"
echo "prepared: nothing a former member left keeps the printer theirs"

# --- rcname: a folder at the rcname path ----------------------------------
new_printer
"$A" add "$p" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null || fail "rcname: add"
rm "$shared_tmp/lprng_${p}_rcname"  # the folder cleaned up: anyone's to take
as_user mkdir "$shared_tmp/lprng_${p}_rcname"
"$A" remove "$p" --purge >"$work/out" 2>"$work/err" || fail "rcname: purge: $(cat "$work/err")"
grep -q "not removed: $shared_tmp/lprng_${p}_rcname is not an rcname file" "$work/err" ||
	fail "rcname: purge did not name the folder: $(cat "$work/err")"
nothing_left "$p" || fail "rcname: $p stays"
rmdir "$shared_tmp/lprng_${p}_rcname"
echo "rcname: a folder there named, the printer purged"

# --- names: terminal controls in names -------------------------------------
new_printer
"$A" add "$p" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null || fail "names: add"
esc=$'\e]0;owned\a'
touch "$rc.qztmp.$esc" "$rc.qztmp.Ab12Cd" "$rc.qztmp.Ab12Cde"
status=0
"$A" remove "$p" --purge >"$work/out" 2>"$work/err" || status=$?
expect_eq "names: purge status" 1 "$status"
! grep -q $'[\e\a]' "$work/out" "$work/err" || fail "names: raw controls printed by purge"
grep -q "removed $rc.qztmp.Ab12Cd\$" "$work/out" || fail "names: the temporary file was not removed"
for name in "$rc.qztmp.\x1b]0;owned\x07" "$rc.qztmp.Ab12Cde"; do
	grep -qF -- " $name" "$work/err" || fail "names: $name is not named as kept: $(cat "$work/err")"
done
rm -f "$inf"/*
"$A" remove "$p" --purge >/dev/null || fail "names: purge after the files went"
nothing_left "$p" || fail "names: $p stays"
new_printer
status=0
"$A" add "$p" "$work/user/$esc" "$sample/qzSamplerc" >"$work/out" 2>"$work/err" || status=$?
expect_eq "names: add status" 1 "$status"
! grep -q $'[\e\a]' "$work/out" "$work/err" || fail "names: raw controls printed by add"
nothing_left "$p" || fail "names: add left something of $p"
echo "names: escaped in every message; only six-character suffixes were taken as temporary files"
