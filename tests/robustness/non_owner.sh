#!/usr/bin/env bash
# A user who is not root and does not own the settings file:
#   1. the folder is theirs, the settings file root's and read-only to them
#      (protected hard links forbid them the backup link): the option is
#      set all the same, since the rename alone keeps the previous file at
#      the path until the new one is complete;
#   2. the folder is root's and not writable to them (the settings file
#      writable by everyone, as old installations made it): the run ends
#      with status 1 and a message that names the settings file, which is
#      unchanged: only those who may write the folder take the lock;
#   3. a printer that "qzprintconf-admin add" installed: by default only
#      root sets its options, the user is refused by the tool and by
#      "qzprintconf-admin set"; added with --group, the group's members can,
#      and "set" says why the others cannot.  The tool's refusal has a
#      second line: who may change the printer, and the user's own pairs as
#      a "qzprintconf-admin defaults" command; a command line that is wrong
#      whoever runs it (a count that is not pairs, --help, an unknown
#      option) gets the answer root gets, not the lock's refusal;
#   4. a settings file on a read-only file system (a read-only bind mount in
#      a private mount namespace): status 1, the settings path in the
#      message, nothing changed.
# The tool here is built with its roots under /tmp, so that the user can
# reach them from any checkout; it runs as the user through setpriv.
# usage: non_owner.sh <tool built with shared roots> <its admin command> <source dir>
tool=$(realpath "$1") admin=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
[ "$(id -u)" -eq 0 ] || skip "needs root to run the tool as another user"
command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
. "$source/tests/support/shared_root.sh"

user=65534
printer=N$$
inf=$shared_printers/$printer/inf
rc=$inf/qz${printer}rc
added=A$$ grouped=G$$
at_exit rm -rf "$shared_printers/$printer" "$shared_tmp/lprng_${printer}_rcname" \
	"$shared_printers/$added" "$shared_tmp/lprng_${added}_rcname" \
	"$shared_instances/qzprintconf_$added" "$shared_printers/$grouped" \
	"$shared_instances/qzprintconf_$grouped"
mkdir -p "$inf" "$work/bin"
chmod -R 755 "$shared_printers/$printer"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$inf/qz${printer}func"
cp "$tool" "$work/bin/qzprintconf_$printer"
as_user() { setpriv --reuid=$user --regid=$user --clear-groups -- "$@"; }

# 1. The user's folder, root's read-only settings file.
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$rc"
chmod 444 "$rc"
chown "$user:$user" "$inf"
status=0
as_user "$work/bin/qzprintconf_$printer" -md Thick 2>"$work/err" || status=$?
expect_eq "user's folder: status ($(cat "$work/err"))" 0 "$status"
grep -qx 'MediaType=Thick' "$rc" || fail "user's folder: the option was not set"
expect_eq "user's folder: owner of the new file" "$user" "$(stat -c %u "$rc")"
expect_eq "user's folder: files beside it" "qz${printer}func qz${printer}rc" "$(ls "$inf" | xargs)"
echo "non-owner: set an option in their own folder (protected_hardlinks=$(cat /proc/sys/fs/protected_hardlinks 2>/dev/null || echo ?))"

# 2. Root's folder, a settings file everybody may write.
chown root:root "$inf"
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$rc"
chmod 666 "$rc"
before=$(cat "$rc")
status=0
as_user "$work/bin/qzprintconf_$printer" -md Thick 2>"$work/err" || status=$?
expect_eq "root's folder: status" 1 "$status"
expect_eq "root's folder: message" "Error: $rc :cannot open file !!
qzprintconf_$printer: only root may change $printer; for your own jobs: qzprintconf-admin defaults $printer md=Thick" "$(cat "$work/err")"
expect_eq "root's folder: settings file" "$before" "$(cat "$rc")"
echo "non-owner: refused in a folder they cannot write, file unchanged"

# 3. Printers installed by the admin command.
cp "$tool" "$work/bin/qzprintconf"
cp "$admin" "$work/bin/qzprintconf-admin"
chmod 755 "$work/bin"/*
sample=$source/sample/Printers/Sample/inf
"$work/bin/qzprintconf-admin" add "$added" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
	fail "admin add"
added_rc=$shared_printers/$added/inf/qz${added}rc
status=0
as_user "$shared_instances/qzprintconf_$added" -md Thin 2>"$work/err" || status=$?
expect_eq "added printer, the user's tool: status" 1 "$status"
expect_eq "added printer, the user's tool: message" "Error: $added_rc :cannot open file !!
qzprintconf_$added: only root may change $added; for your own jobs: qzprintconf-admin defaults $added md=Thin" "$(cat "$work/err")"
# What the user meets, row by row: arguments, status, standard error.  A
# "=" status is root's answer, the same for anyone.
refused="Error: $added_rc :cannot open file !!\nqzprintconf_$added: only root may change"
rows=(
	"--help|=|Error: invalid option !!"
	"-h|=|Error: invalid option !!"
	"-md|=|Error: invalid option !!"
	"-md Thin -pt|=|Error: invalid option !!"
	"-md Thin -rcfile|=|Error: invalid option !!"
	"-bogus 1|=|Error: -bogus 1 :invalid option !!"
	"-md Thin -Language us|=|Error: -Language us :invalid option !!"
	"-md Thin -copies 3|1|$refused $added; for your own jobs: qzprintconf-admin defaults $added md=Thin copies=3"
	"-md Thin -rcfile $added_rc|1|$refused $added_rc; for your own jobs: qzprintconf-admin defaults $added md=Thin"
)
for row in "${rows[@]}"; do
	IFS='|' read -r words want message <<<"$row"
	message=$(printf '%b' "$message")
	read -ra args <<<"$words"
	if [ "$want" = = ]; then
		want=0
		"$shared_instances/qzprintconf_$added" "${args[@]}" 2>"$work/err" || want=$?
		expect_eq "added printer, root's tool $words: message" "$message" "$(cat "$work/err")"
	fi
	status=0
	as_user "$shared_instances/qzprintconf_$added" "${args[@]}" 2>"$work/err" || status=$?
	expect_eq "added printer, the user's tool $words: status" "$want" "$status"
	expect_eq "added printer, the user's tool $words: message" "$message" "$(cat "$work/err")"
done
# Values the shell would split or expand are quoted to be pasted back.
status=0
as_user "$shared_instances/qzprintconf_$added" -md 'a b' -copies "it's" -brit '$x' 2>"$work/err" || status=$?
expect_eq "added printer, quoted values: status" 1 "$status"
expect_eq "added printer, quoted values: message" "$(printf '%b' "$refused") $added; for your own jobs: qzprintconf-admin defaults $added md='a b' copies='it'\\''s' brit='\$x'" "$(cat "$work/err")"
status=0
as_user "$work/bin/qzprintconf-admin" set "$added" Copies=4 2>"$work/err" || status=$?
expect_eq "added printer, the user's admin set: status" 1 "$status"
expect_eq "added printer, the user's admin set: message" "qzprintconf-admin: cannot set options: the folder $shared_printers/$added/inf of the settings file is not writable for this user (Permission denied)" "$(cat "$work/err")"
# A check fails where the real run would, whether or not it would change
# anything.
for pair in Copies=4 Copies=1; do
	status=0
	as_user "$work/bin/qzprintconf-admin" set "$added" --check "$pair" 2>"$work/err" || status=$?
	expect_eq "added printer, the user's set --check $pair: status" 1 "$status"
	expect_eq "added printer, the user's set --check $pair: message" "qzprintconf-admin: cannot set options: the folder $shared_printers/$added/inf of the settings file is not writable for this user (Permission denied)" "$(cat "$work/err")"
done
"$shared_instances/qzprintconf_$added" -md Thin || fail "added printer: root's tool"
out=$("$work/bin/qzprintconf-admin" set "$added" Copies=4) || fail "added printer: root's admin set"
expect_eq "added printer, root's admin set: report" "Copies: 1 -> 4" "$out"
expect_eq "added printer, both values" "Thin 4" \
	"$("$work/bin/qzprintconf-admin" get "$added" MediaType Copies | xargs)"
expect_eq "added printer: modes" "755 644 644" \
	"$(stat -c %a "$shared_printers/$added/inf" "$shared_printers/$added/inf/qz${added}func" "$added_rc" | xargs)"

"$work/bin/qzprintconf-admin" add "$grouped" --group root "$sample/qzSamplefunc" \
	"$sample/qzSamplerc" >/dev/null || fail "admin add --group"
expect_eq "--group: folder" "root 2775" "$(stat -c '%G %a' "$shared_printers/$grouped/inf")"
status=0
as_user "$work/bin/qzprintconf-admin" set "$grouped" Copies=4 2>"$work/err" || status=$?
expect_eq "--group, not a member: status" 1 "$status"
expect_eq "--group, not a member: message" "qzprintconf-admin: cannot set options: the folder $shared_printers/$grouped/inf of the settings file is not writable for this user (Permission denied)" "$(cat "$work/err")"
status=0
as_user "$shared_instances/qzprintconf_$grouped" -copies 4 2>"$work/err" || status=$?
expect_eq "--group, not a member, the tool: status" 1 "$status"
expect_eq "--group, not a member, the tool: message" "Error: $shared_printers/$grouped/inf/qz${grouped}rc :cannot open file !!
qzprintconf_$grouped: only root and group root may change $grouped; for your own jobs: qzprintconf-admin defaults $grouped copies=4" "$(cat "$work/err")"
status=0
setpriv --reuid=$user --regid=$user --groups=0 -- "$work/bin/qzprintconf-admin" set "$grouped" Copies=5 \
	>/dev/null 2>"$work/err" || status=$?
expect_eq "--group, a member: status ($(cat "$work/err"))" 0 "$status"
echo "non-owner: added printers: only root sets options by default; --group lets its members in and keeps others out"

# 4. A read-only file system.
readonly_dir=$work/readonly
mkdir -p "$readonly_dir"
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$readonly_dir/rc"
before=$(cat "$readonly_dir/rc")
if why=$(private_mounts_refused); then
	[ "${CI:-}" != true ] || fail "read-only file system: $why (CI must run this)"
	echo "read-only file system: not checked ($why)"
	exit 0
fi
status=0
private_mounts sh -c '
	mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" &&
	exec "$2" -rcfile "$1/rc" -md Thick' sh "$readonly_dir" \
	"$work/bin/qzprintconf_$printer" 2>"$work/err" || status=$?
expect_eq "read-only file system: status" 1 "$status"
expect_eq "read-only file system: message" "Error: $readonly_dir/rc :cannot open file !!" "$(cat "$work/err")"
expect_eq "read-only file system: settings file" "$before" "$(cat "$readonly_dir/rc")"
echo "read-only file system: refused, file unchanged"
