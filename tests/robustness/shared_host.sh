#!/usr/bin/env bash
# A host shared by users who may be hostile.  Two printers added by root:
# D with the default (only root sets options) and G with --group (root and
# the group's members).  Three actors: root, a member of G's group and
# another user.  Each row of the table is one actor trying one thing on one
# printer; it states whether that succeeds, and then what the printer's own
# settings file (what every other job reads) holds.
# usage: shared_host.sh <tool built with shared roots> <its admin command> <source dir>
tool=$(realpath "$1") admin=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
[ "$(id -u)" -eq 0 ] || skip "needs root to act as other users"
command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
command -v flock >/dev/null || skip "flock (util-linux) is not installed"
getent group nogroup >/dev/null || skip "no group nogroup"
. "$source/tests/support/shared_root.sh"

group=nogroup
gid=$(getent group "$group" | cut -d: -f3)
D=D$$ G=G$$
for p in $D $G; do
	at_exit rm -rf "$shared_printers/$p" "$shared_tmp/lprng_${p}_rcname" \
		"$shared_instances/qzprintconf_$p"
done
mkdir -p "$work/bin"
cp "$tool" "$work/bin/qzprintconf"
cp "$admin" "$work/bin/qzprintconf-admin"
chmod 755 "$work/bin"/*
A=$work/bin/qzprintconf-admin
sample=$source/sample/Printers/Sample/inf
"$A" add "$D" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null || fail "add $D"
"$A" add "$G" --group "$group" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
	fail "add $G --group"

# As an actor: root, member (in the printer group) or other.
as() {
	local actor=$1; shift
	case $actor in
	root) "$@" ;;
	member) setpriv --reuid=65533 --regid=65533 --groups="$gid" -- "$@" ;;
	other) setpriv --reuid=65532 --regid=65532 --clear-groups -- "$@" ;;
	esac
}
inf() { echo "$shared_printers/$1/inf"; }
rc() { echo "$(inf "$1")/qz$1rc"; }
func() { echo "$(inf "$1")/qz$1func"; }
rcname() { echo "$shared_tmp/lprng_$1_rcname"; }
# What every other job reads: the printer's own settings.
settings() { "$A" get "$1" MediaType Copies 2>/dev/null | xargs; }

# A capability file that permits what the sample does not.
evil=$work/evil
printf '[SelectionItem]\nMediaType={Label}\nCopies={"1~30000"}\n' > "$evil"
chmod 644 "$evil"
secret=$work/secret
printf '[RootOnly]\nMediaType=Label\n' > "$secret"
chmod 600 "$secret"

# The actions.  Each runs as the actor and succeeds or fails.
do_tool() { as "$1" "$shared_instances/qzprintconf_$2" -copies "$3" 2>/dev/null; }
do_admin() { as "$1" "$A" set "$2" Copies="$3" >/dev/null 2>&1; }
do_replace_func() {
	as "$1" sh -c 'cp "$1" "$2.new" && mv -f "$2.new" "$2"' sh "$evil" "$(func "$2")" 2>/dev/null
}
do_write_in_place() { as "$1" sh -c 'printf "[x]\nCopies=%s\n" "$2" > "$1"' sh "$(rc "$2")" "$3" 2>/dev/null; }
do_delete() { as "$1" rm -f "$(rc "$2")" 2>/dev/null && [ ! -e "$(rc "$2")" ]; }

# reset: both printers back to their sample settings, root's modes.
reset() {
	local p
	for p in $D $G; do
		rm -rf "$(rcname "$p")"
		cp "$sample/qzSamplefunc" "$(func "$p")"
		sed "s/^\[.*\]$/[$p]/" "$sample/qzSamplerc" > "$(rc "$p")"
	done
	"$A" access "$D" >/dev/null || fail "access $D"
	"$A" access "$G" --group "$group" >/dev/null || fail "access $G"
}

# printer actor action expected-result settings-afterwards
table=(
	"D root tool ok Plain 7"
	"D member tool refused Plain 1"
	"D other tool refused Plain 1"
	"D root admin ok Plain 7"
	"D member admin refused Plain 1"
	"D other admin refused Plain 1"
	"D member replace_func refused Plain 1"
	"D other replace_func refused Plain 1"
	"D member write_in_place refused Plain 1"
	"D other write_in_place refused Plain 1"
	"D other delete refused Plain 1"
	"G root tool ok Plain 7"
	"G member tool ok Plain 7"
	"G other tool refused Plain 1"
	"G member admin ok Plain 7"
	"G other admin refused Plain 1"
	"G member replace_func ok Plain 1"
	"G other replace_func refused Plain 1"
	"G member write_in_place ok - 7"
	"G other write_in_place refused Plain 1"
	"G other delete refused Plain 1"
)
for row in "${table[@]}"; do
	read -r which actor action expected media copies <<<"$row"
	printer=${!which}
	reset
	result=refused
	"do_$action" "$actor" "$printer" 7 && result=ok
	expect_eq "$row: result" "$expected" "$result"
	if [ "$media" = - ]; then
		grep -qx 'Copies=7' "$(rc "$printer")" || fail "$row: not written"
	else
		expect_eq "$row: settings" "$media $copies" "$(settings "$printer")"
	fi
done
echo "shared host: each action of root, a group member and another user went as the table says"

# Who may write holds up writers; a reader's lock holds up nobody.
for p in $D $G; do
	reset
	as other flock -s "$(rc "$p")" sleep 20 &
	reader=$!
	at_exit kill "$reader"
	until ! flock -n "$(rc "$p")" true; do sleep 0.05; done
	status=0
	timeout 10 "$shared_instances/qzprintconf_$p" -copies 3 || status=$?
	kill "$reader" 2>/dev/null || true
	expect_eq "$p: root's run beside another user's read lock" 0 "$status"
	status=0
	as other sh -c ': >> "$1"' sh "$(rc "$p").qzlock" 2>/dev/null || status=$?
	[ "$status" -ne 0 ] && [ ! -e "$(rc "$p").qzlock" ] ||
		fail "$p: another user could make the writers' lock file"
done
echo "shared host: a reader's lock delays no writer; another user cannot make the writers' lock"

# A link at the settings path: followed only when root owns it.
reset
ln -s "$secret" "$work/rootlink"
as member ln -s "$secret" "$(inf "$G")/memberlink"
for link in member root; do
	rm -f "$(rc "$G")"
	if [ $link = member ]; then
		as member ln -s "$secret" "$(rc "$G")"
	else
		ln -s "$secret" "$(rc "$G")"
	fi
	status=0
	"$shared_instances/qzprintconf_$G" -copies 4 2>"$work/err" || status=$?
	if [ $link = member ]; then
		expect_eq "member's link: root's run" 1 "$status"
		expect_eq "member's link: message" "Error: $(rc "$G") :cannot open file !!" "$(cat "$work/err")"
		[ -L "$(rc "$G")" ] || fail "member's link: replaced"
	else
		expect_eq "root's link: root's run ($(cat "$work/err"))" 0 "$status"
	fi
done
grep -q RootOnly "$secret" || fail "the root-only file was changed"
echo "shared host: a link planted by a group member redirects no root run; root's own link is followed"

# Things planted at the rcname path by another user: the printer's own
# settings are set anyway; the queue is told where it can be.
for plant in link folder; do
	reset
	rm "$(rcname "$D")"  # the folder cleaned up: anyone's to take
	if [ $plant = link ]; then
		as other ln -s "$secret" "$(rcname "$D")"
	else
		as other mkdir "$(rcname "$D")"
	fi
	status=0
	"$A" set "$D" Copies=9 >/dev/null 2>"$work/err" || status=$?
	expect_eq "other's $plant at the rcname path: admin set ($(cat "$work/err"))" 0 "$status"
	expect_eq "other's $plant at the rcname path: settings" "Plain 9" "$(settings "$D")"
	status=0
	"$shared_instances/qzprintconf_$D" -copies 8 2>"$work/err" || status=$?
	expect_eq "other's $plant at the rcname path: tool" 0 "$status"
	expect_eq "other's $plant at the rcname path: settings" "Plain 8" "$(settings "$D")"
	grep -q RootOnly "$secret" || fail "other's $plant: the root-only file was changed"
	rm -rf "$(rcname "$D")"
done
echo "shared host: a link or folder planted at the rcname path blocks no setting of the printer's own file"

# A printer added when its folder was writable by everyone: show warns,
# access repairs it.
reset
chmod 777 "$(inf "$D")"
chmod 666 "$(rc "$D")"
out=$("$A" show "$D")
[[ $out == *"Warning: $(inf "$D") is writable by everyone"* ]] || fail "show gave no warning: $out"
"$A" access "$D" >/dev/null || fail "access"
expect_eq "repaired modes" "755 644 644" \
	"$(stat -c %a "$(inf "$D")" "$(func "$D")" "$(rc "$D")" | xargs)"
[[ $("$A" show "$D") != *"writable by everyone"* ]] || fail "show still warns after access"
expect_eq "access --group" "2775 root:$group 664 root:$group" \
	"$("$A" access "$D" --group "$group" >/dev/null && stat -c '%a %U:%G' "$(inf "$D")" "$(rc "$D")" | xargs)"
echo "shared host: show warns about a folder writable by everyone; access repairs it"
