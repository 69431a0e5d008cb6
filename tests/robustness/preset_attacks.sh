#!/usr/bin/env bash
# What another local user can put in a victim's way at the name of the
# victim's own preset, "<printer>.<uid>.<preset>" in the folder of
# everyone's own defaults, one row each, on a printer of its own.  The
# victim's preset file is read with every check of their own defaults
# file; each row: the victim's job that picks the preset prints the
# printer's values, never the planted ones, and names the file and why on
# standard error.
#   squatted       another user made the file first;
#   symlink        a link there to a settings file of the victim's own;
#   foreign owner  the victim's preset, given to another user;
#   group write    the victim's own preset, group-writable;
#   wrong section  the victim's preset, copied from another printer's.
# The first three are takeovers: the victim's "defaults PRINTER/PRESET"
# refuses them, and root's "access" removes them.
# usage: preset_attacks.sh <admin command built with shared roots>
#        <tool built with shared roots> <source dir>
admin=$(realpath "$1") tool=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
[ "$(id -u)" -eq 0 ] || skip "needs root to act as other users"
command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
. "$source/tests/support/shared_root.sh"

filter=daemon
id "$filter" >/dev/null 2>&1 || skip "no user $filter to run the print filter as"
users=()
for name in nobody games man mail news backup list; do
	id "$name" >/dev/null 2>&1 && users+=("$name")
done
[ ${#users[@]} -ge 2 ] || skip "needs two users besides root and $filter"
victim=${users[0]} attacker=${users[1]}
victim_uid=$(id -u "$victim")
as() {  # <user> <command...>
	local user=$1
	shift
	setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups -- "$@"
}

mkdir -p "$work/bin" "$work/victim"
cd "$work" || fail "cannot enter $work"
cp "$admin" "$work/bin/qzprintconf-admin"
cp "$tool" "$work/bin/qzprintconf"
chmod 755 "$work/bin"/*
chown "$victim" "$work/victim"
A=$work/bin/qzprintconf-admin
sample=$source/sample/Printers/Sample/inf
defaults=$QZ_SHARED_ROOT/defaults
printers=()
cleanup() {
	local p
	for p in "${printers[@]}"; do
		rm -rf "${shared_printers:?}/$p" "$shared_instances/qzprintconf_$p" \
			"$shared_tmp/lprng_${p}_rcname" "$defaults/$p".*
	done
}
at_exit cleanup
new_printer() {  # sets p, file (the victim's preset "x"), printed
	p=P$$x${#printers[@]}
	printers+=("$p")
	"$A" add "$p" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
		fail "add $p"
	file=$defaults/$p.$victim_uid.x
	printed=$(as "$filter" "$A" job "$p") || fail "$p: a job without a user"
	[[ $printed == *$'\nCopies=1\n'* ]] || fail "$p: the printer's own settings: $printed"
}
fill() { local text=${1//@FILE@/$file}; echo "${text//@P@/$p}"; }
planted() { printf '[%s]\nMediaType=Label\nCopies=77\n' "$1"; }
victims_settings() {  # a settings file of the victim's own for $p, 0644
	as "$victim" sh -c 'printf "%s\n" "$1" >"$2" && chmod 644 "$2"' sh \
		"$(planted "$p")" "$work/victim/$p.rc"
	echo "$work/victim/$p.rc"
}
victims_preset() {  # <section> <mode>: the victim's own preset file
	as "$victim" sh -c 'printf "%s\n" "$1" >"$2" && chmod "$3" "$2"' sh \
		"$(planted "$1")" "$file" "$2"
}

plant_squatted() { as "$attacker" sh -c 'printf "%s\n" "$1" >"$2"' sh "$(planted "$p")" "$file"; }
plant_symlink() { as "$attacker" ln -s "$(victims_settings)" "$file"; }
plant_foreign() { victims_preset "$p" 644 && chown "$attacker" "$file"; }
plant_group() { victims_preset "$p" 664; }
plant_section() { victims_preset "Other$p" 644; }
clears="someone else put it there, and root's \"qzprintconf-admin access @P@\" clears it"
rows=(  # row|plant|takeover|why the file is not read
	"squatted|plant_squatted|yes|@FILE@, which belongs to $attacker, not to $victim: $clears"
	"symlink|plant_symlink|yes|@FILE@, which cannot be read: a symbolic link, which is not followed: $clears"
	"foreign owner|plant_foreign|yes|@FILE@, which belongs to $attacker, not to $victim: $clears"
	"group write|plant_group|no|@FILE@, which others than its owner can write"
	"wrong section|plant_section|no|@FILE@, whose section is [Other@P@], not [@P@]"
)
for row in "${rows[@]}"; do
	IFS='|' read -r name plant takeover why <<<"$row"
	new_printer
	$plant || fail "$name: cannot plant it"
	why=$(fill "$why")
	out=$(as "$filter" "$A" job "$p" --user "$victim" --options preset=x 2>"$work/err") ||
		fail "$name: job: $(cat "$work/err")"
	expect_eq "$name: what the victim's job prints" "$printed" "$out"
	note="qzprintconf-admin: job: left out of the job's options: preset: 'x' not read: $why"
	grep -qxF -- "$note" "$work/err" || fail "$name: job said: $(cat "$work/err")"
	if [ "$takeover" = yes ]; then
		status=0
		as "$victim" "$A" defaults "$p/x" MediaType=Thin >/dev/null 2>"$work/err" || status=$?
		expect_eq "$name: the victim's defaults $p/x: status" 1 "$status"
		expect_eq "$name: the victim's defaults $p/x: message" \
			"qzprintconf-admin: cannot change the preset 'x' of $victim: $why" "$(cat "$work/err")"
		out=$("$A" access "$p") || fail "$name: access"
		[[ $out == *"removed $file"* ]] || fail "$name: access did not remove $file: $out"
		as "$victim" "$A" defaults "$p/x" MediaType=Thin >/dev/null 2>"$work/err" ||
			fail "$name: after access, the victim's preset: $(cat "$work/err")"
		out=$(as "$filter" "$A" job "$p" --user "$victim" --options preset=x 2>"$work/err")
		[[ $out == *$'MediaType=Thin\n'* ]] ||
			fail "$name: after access, the victim's job: $out $(cat "$work/err")"
	fi
	echo "$name: never read, named in the job's notes"
done
