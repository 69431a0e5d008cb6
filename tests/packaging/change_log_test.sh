#!/usr/bin/env bash
# The system log's record of every change: each change the admin command
# or a setting run of the tool makes sends one line per thing changed
# (LOG_LPR, notice), naming who (user and uid), the printer (or its
# preset, or whose defaults or preset of it) and what; a run that changes
# nothing, a check and a refused run send nothing; a
# user's own -rcfile file is theirs; and with no log listening every run
# says and ends exactly as with one.  The log is a datagram socket at
# /dev/log on a /dev of this test's own, in a mount namespace of its own
# (so it needs root).
# usage: change_log_test.sh <tool> <admin> <source dir>   (programs built
#        with the test roots)
tool=$(realpath "$1") admin=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
[ "$(id -u)" -eq 0 ] || skip "needs root: a /dev of its own in a mount namespace"
command -v python3 >/dev/null || skip "python3 is not installed"
command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"

if [ "${QZ_CHANGE_LOG_INSIDE:-}" != 1 ]; then
	make_work
	status=0
	QZ_CHANGE_LOG_INSIDE=1 QZ_CHANGE_LOG_WORK=$work timeout 300 \
		"$BASH" "$private_mounts_script" "$BASH" "$0" "$@" || status=$?
	[ "$status" -ne 75 ] || skip "no private mount namespace here"
	exit "$status"
fi

# Inside the namespace: a /dev of our own, whose entries lead to the real
# ones, and nothing at /dev/log until the listener binds it.
work=$QZ_CHANGE_LOG_WORK
mkdir -p "$work/realdev"
mount --bind /dev "$work/realdev" || fail "mount --bind /dev"
mount -t tmpfs -o size=64k,mode=755 qz-dev /dev || fail "mount a tmpfs on /dev"
for entry in "$work/realdev"/*; do
	[ "${entry##*/}" = log ] || ln -s "$entry" "/dev/${entry##*/}"
done
log=$work/log
touch "$log"
python3 "$source/tests/support/log_listener.py" /dev/log "$log" &
listener=$!
at_exit kill "$listener"
for _ in $(seq 100); do [ -S /dev/log ] && break; sleep 0.1; done
[ -S /dev/log ] || fail "the listener did not bind /dev/log"
chmod 666 /dev/log  # as a system log's is: every user writes to it

mkdir -p "$work/bin" "$QZ_TEST_ROOT/tmp"
cp "$admin" "$work/bin/qzprintconf-admin"
cp "$tool" "$work/bin/qzprintconf"
qzadmin=$work/bin/qzprintconf-admin
printer=Log$$
folder=$QZ_TEST_ROOT/Printers/$printer
rc=$folder/inf/qz${printer}rc
at_exit rm -rf "$folder" "$QZ_TEST_ROOT/tmp/lprng_${printer}_rcname"
sample=$source/sample/Printers/Sample/inf

# recorded <command...>: runs it (its output in $work/out, its status in
# $ran), then $lines: what it sent, each "IDENT: MESSAGE" once the
# line's form (priority 53: lpr.notice, a time, the ident) is
# checked; a line of any other form stays whole, to fail.
marks=0
recorded() {
	ran=0
	"$@" >"$work/out" 2>&1 || ran=$?
	marks=$((marks + 1))
	python3 -c 'import socket, sys
socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM).sendto(sys.argv[1].encode(), "/dev/log")' \
		"mark $marks"
	for _ in $(seq 100); do grep -qx "mark $marks" "$log" && break; sleep 0.1; done
	grep -qx "mark $marks" "$log" || fail "mark $marks never came"
	lines=$(sed -n "/^mark $((marks - 1))\$/,/^mark $marks\$/p" "$log" | grep -v '^mark ' |
		sed -E 's/^<53>[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} ([^[ ]+): /\1: /' || true)
}
root="qzprintconf-admin: user root (uid 0) $printer"
mark0() { python3 -c 'import socket
socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM).sendto(b"mark 0", "/dev/log")'; }
mark0

# add: where it was added from, and each path it made.
recorded timeout 60 "$qzadmin" add "$printer" "$sample/qzSamplefunc" "$sample/qzSamplerc"
[ "$ran" = 0 ] || fail "add: $(cat "$work/out")"
grep -qxF "$root: added from $sample/qzSamplefunc and $sample/qzSamplerc" <<<"$lines" ||
	fail "add: no line for where from: [$lines]"
grep -qxF "$root: created $QZ_TEST_ROOT/tmp/lprng_${printer}_rcname" <<<"$lines" ||
	fail "add: no line for the rcname file it made: [$lines]"
! grep -vF "$root: " <<<"$lines" || fail "add: a line of another form: [$lines]"
instance=$(sed -n "s/^created \(.*qzprintconf_$printer\)\$/\1/p" "$work/out")
[ -x "$instance" ] || fail "add made no instance: $(cat "$work/out")"

# Each run of the table: what it sends, one line per thing changed ("-"
# for nothing at all).
user_rc=$work/own.rc
sed "s/^\[Sample\]\$/[$printer]/" "$sample/qzSamplerc" >"$user_rc"
rows=(
	"set MediaType=Thick Copies=3|$root: MediaType: Plain -> Thick
$root: Copies: 1 -> 3"
	"set MediaType=Thick copies=3|-"
	"set --check MediaType=Thin|-"
	"set --check --reset MediaType|-"
	"set MediaType=Thicker|-"
	"set --reset mediatype copies PageSize|$root: MediaType: Thick -> Plain
$root: Copies: 3 -> 1"
	"set --reset md|-"
	"defaults Copies=2|qzprintconf-admin: user root (uid 0) $printer defaults of root: Copies: (not set) -> 2"
	"defaults --reset Copies|qzprintconf-admin: user root (uid 0) $printer defaults of root: Copies: 2 -> (not set)"
	"defaults --check Copies=5|-"
	"set /draft MediaType=Thin Copies=2|$root preset draft: MediaType: (not set) -> Thin
$root preset draft: Copies: (not set) -> 2"
	"set /draft MediaType=Thin copies=2|-"
	"set /draft --check MediaType=Thick|-"
	"set /draft --check --reset|-"
	"set /draft MediaType=Thicker|-"
	"set /draft --reset Copies|$root preset draft: Copies: 2 -> (not set)"
	"defaults /draft Copies=4|qzprintconf-admin: user root (uid 0) $printer preset draft of root: Copies: (not set) -> 4"
	"defaults /draft --check --reset|-"
	"defaults /draft --reset|qzprintconf-admin: user root (uid 0) $printer preset draft of root: Copies: 4 -> (not set)"
	"set /draft --reset|$root preset draft: MediaType: Thin -> (not set)"
	"tool -md Thick -copies 4|qzprintconf_$printer: user root (uid 0) $printer: MediaType: Plain -> Thick; Copies: 1 -> 4"
	"tool -md Thick|-"
	"tool -md Thicker|-"
	"tool -rcfile $user_rc -md Env|-"
	"tool -rcfile $rc -md Plain|qzprintconf_$printer: user root (uid 0) $printer: MediaType: Thick -> Plain"
	# The same file by another path is still the printer's own.
	"tool -rcfile $folder/inf/./qz${printer}rc -md Thick|qzprintconf_$printer: user root (uid 0) $printer: MediaType: Plain -> Thick"
)
for row in "${rows[@]}"; do
	run=${row%%|*} expected=${row#*|}
	read -ra words <<<"$run"
	if [ "${words[0]}" = tool ]; then
		recorded timeout 30 "$instance" "${words[@]:1}"
	elif [[ ${words[1]} = /* ]]; then  # a preset: "/NAME" after the printer
		recorded timeout 30 "$qzadmin" "${words[0]}" "$printer${words[1]}" "${words[@]:2}"
	else
		recorded timeout 30 "$qzadmin" "${words[0]}" "$printer" "${words[@]:1}"
	fi
	[ "$expected" != - ] || expected=
	expect_eq "$run: the record" "$expected" "$lines"
done

# Drift repaired in passing: the value the file held, and the finding.
sed -i 's/^MediaType=.*/MediaType=Bogus/' "$rc"
recorded timeout 30 "$qzadmin" set "$printer" Copies=2
expect_eq "drift repaired: the record" "$root: MediaType: Bogus -> Plain
$root: Copies: 4 -> 2
$root: repaired $rc:2: a value this key does not have: 'MediaType=Bogus'" "$lines"

# Who is the uid, also for a user who is not root.
# The printers' root is in the build tree: in a checkout only its owner may
# enter, another user cannot reach the printer at all.
another="another user, "
if setpriv --reuid=65534 --regid=65534 --clear-groups -- test -r "$rc" 2>/dev/null; then
	recorded timeout 30 setpriv --reuid=65534 --regid=65534 --clear-groups -- \
		"$qzadmin" defaults "$printer" Copies=2
	nobody=$(id -un 65534)
	[ "$ran" = 0 ] || fail "another user's own defaults: $(cat "$work/out")"
	expect_eq "another user's own defaults: the record" \
		"qzprintconf-admin: user $nobody (uid 65534) $printer defaults of $nobody: Copies: (not set) -> 2" "$lines"
	recorded timeout 30 setpriv --reuid=65534 --regid=65534 --clear-groups -- \
		"$qzadmin" defaults "$printer/draft" MediaType=Env
	[ "$ran" = 0 ] || fail "another user's own preset: $(cat "$work/out")"
	expect_eq "another user's own preset: the record" \
		"qzprintconf-admin: user $nobody (uid 65534) $printer preset draft of $nobody: MediaType: (not set) -> Env" "$lines"
else
	another=""
	echo "change log: another user's runs not tried: uid 65534 cannot reach $folder (a checkout only its owner may enter; docs/contributors.md)"
fi

# access: what it repaired.
chmod 700 "$folder/inf"
recorded timeout 30 "$qzadmin" access "$printer"
[ "$ran" = 0 ] || fail "access: $(cat "$work/out")"
grep -qF "$root: access of $folder/inf: " <<<"$lines" || fail "access: no line for the folder: [$lines]"
! grep -vF "$root: access of " <<<"$lines" || fail "access: a line of another form: [$lines]"

# No log listening: the same runs say and end exactly as with one.
expected_out=$(timeout 30 "$qzadmin" set "$printer" --check MediaType=Thin 2>&1)
kill "$listener"
wait "$listener" 2>/dev/null || true
rm -f /dev/log
for run in "set MediaType=Thin" "set --reset MediaType" "tool -md Thin"; do
	read -ra words <<<"$run"
	if [ "${words[0]}" = tool ]; then
		out=$(timeout 30 "$instance" "${words[@]:1}" 2>&1) || fail "$run without a log: $out"
		expect_eq "$run without a log: its output" "" "$out"
	else
		out=$(timeout 30 "$qzadmin" "${words[0]}" "$printer" "${words[@]:1}" 2>&1) ||
			fail "$run without a log: $out"
		[ "$run" != "set MediaType=Thin" ] || expect_eq "$run without a log: its output" \
			"${expected_out//would change /}" "$out"
		[ "$run" != "set --reset MediaType" ] || expect_eq "$run without a log: its output" \
			"MediaType: Thin -> Plain" "$out"
	fi
done

# remove --purge, with a listener again: each path it took away.
python3 "$source/tests/support/log_listener.py" /dev/log "$log" &
listener=$!
at_exit kill "$listener"
for _ in $(seq 100); do [ -S /dev/log ] && break; sleep 0.1; done
recorded timeout 60 "$qzadmin" remove "$printer" --purge
[ "$ran" = 0 ] || fail "remove --purge: $(cat "$work/out")"
grep -qxF "$root: removed $instance" <<<"$lines" && grep -qxF "$root: removed $folder" <<<"$lines" ||
	fail "remove --purge: no line for the instance or the folder: [$lines]"
echo "change log: add, set, --reset, defaults, presets (root's and users', their keys reset and their removal), the tool, drift, ${another}access and remove --purge each recorded as changed; no change, --check and refused runs send nothing; without a log nothing fails or says more"
