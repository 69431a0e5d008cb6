#!/usr/bin/env bash
# Three users who are not root, each with their own defaults for the
# printer, print through one real LPRng queue at the same time:
#   - every job prints what its user chose over root's settings, and
#     "lpr -Z" over both, whoever else prints at that moment;
#   - one user's home is theirs alone and their rcname file names a file
#     in it, which lpd's filter cannot open: their jobs print their own
#     defaults and root's values, nothing of that file, and root's preview
#     ("job --user") says exactly what each job printed;
#   - root's "set" between jobs reaches every job for a key nobody chose,
#     while each user keeps their own keys;
#   - refused runs (a value the printer does not permit, status 11) leave
#     everyone's defaults as they were.
# The queue, lpd and its private mount namespace: support/lprng_queue.sh.
# usage: lprng_defaults_test.sh <tool> <admin> <filter> <source dir>   (programs built with
#        shared roots)
tool=$(realpath "$1") admin=$(realpath "$2") filter=$(realpath "$3") source=$(realpath "$4")
. "$source/tests/support/lib.sh"
. "$source/tests/support/lprng_queue.sh"
[ ${#users[@]} -ge 3 ] || fail "needs three users besides root and $daemon_user"
user_a=${users[0]} user_b=${users[1]} user_c=${users[2]}
qzadmin=$work/bin/qzprintconf-admin
defaults_folder=$QZ_SHARED_ROOT/defaults
at_exit "$qzadmin" remove "$printer" --purge

"$qzadmin" set "$printer" MediaType=Recycled PageSize=Letter InputSlot=Tray1 Copies=3 \
	>/dev/null || fail "root's set"

# C's home is C's alone; C's own settings file there becomes the one the
# rcname file names, with values unlike anyone's.
home_c=$work/home-$user_c
mkdir -p "$home_c"
sed "s/^\[Sample\]$/[$printer]/" "$sample/qzSamplerc" > "$home_c/x.rc"
chown -R "$user_c" "$home_c"
chmod 700 "$home_c"
chmod 644 "$home_c/x.rc"
# shellcheck disable=SC2016  # C's shell expands C's ~
as_user "$user_c" env HOME="$home_c" sh -c \
	'"$0" -rcfile ~/x.rc -md Env -pt Legal -inslot Tray2 -copies 9 -duplex DuplexNoTumble' \
	"$instance" || fail "$user_c could not set options in their own file"
expect_eq "the rcname file names C's file" "$home_c/x.rc" \
	"$(cat "$shared_tmp/lprng_${printer}_rcname")"
cp "$home_c/x.rc" "$work/kept-x.rc"
! as_user "$daemon_user" cat "$home_c/x.rc" >/dev/null 2>&1 ||
	fail "$daemon_user can read $home_c/x.rc: the home should keep it out"

# Each user's own defaults, set by all three at once.
declare -A chosen=(
	[$user_a]="MediaType=Thick Copies=2"
	[$user_b]="MediaType=Label Copies=5"
	[$user_c]="MediaType=Glossy Copies=7 Duplex=DuplexTumble"
)
pids=()
for user in "$user_a" "$user_b" "$user_c"; do
	read -ra pairs <<< "${chosen[$user]}"
	as_user "$user" timeout 10 "$qzadmin" defaults "$printer" "${pairs[@]}" \
		> "$work/set-$user" 2>&1 &
	pids+=($!)
done
for pid in "${pids[@]}"; do
	wait "$pid" || fail "a user's defaults were not set: $(cat "$work"/set-*)"
done
for user in "$user_a" "$user_b" "$user_c"; do
	file=$defaults_folder/$printer.$(id -u "$user")
	expect_eq "$user's defaults file" "$user 644" "$(stat -c '%U %a' "$file")"
	cp "$file" "$work/kept-$user"
done

# The jobs of a round, all submitted at once: <user>|<-Z list or ->|<lines
# the job prints besides root's PageSize>.  C's lines hold nothing of C's
# file: lpd's filter cannot open it.
jobs=(
	"$user_a|-|MediaType=Thick Copies=2 InputSlot=Tray1"
	"$user_b|-|MediaType=Label Copies=5 InputSlot=Tray1"
	"$user_c|-|MediaType=Glossy Copies=7 Duplex=DuplexTumble InputSlot=Tray1"
	"$user_a|-|MediaType=Thick Copies=2 Duplex=None"
	"$user_b|Copies=11|MediaType=Label Copies=11 Duplex=None"
	"$user_c|-|MediaType=Glossy Copies=7 Duplex=DuplexTumble InputSlot=Tray1"
)

# printed <text>: the lines the filter wrote ahead of that job's text,
# once it is there.  Jobs follow each other in the output file; only their
# texts hold blanks.
printed() {
	local text=$1
	for _ in $(seq 120); do
		! grep -qxF "$text" "$work/out/job" || break
		sleep 0.5
	done
	awk -v text="$text" '$0 == text { printf "%s", block; found = 1; exit }
		/ / { block = ""; next }
		{ block = block $0 "\n" }
		END { exit !found }' "$work/out/job" ||
		fail "job '$text' never printed: $(queue_log)"
}

# print_round <round> <root's PageSize>: every job of the round printed
# what root's preview of it says, which holds its user's choice.
print_round() {
	local round=$1 page=$2 i user options lines text block expected arguments line
	local pids=()
	for i in "${!jobs[@]}"; do
		IFS='|' read -r user options lines <<< "${jobs[i]}"
		text="round $round: job $i of $user"
		if [ "$options" = - ]; then
			submit_job "$user" "$text" &
		else
			submit_job "$user" "$text" -Z "$options" &
		fi
		pids+=($!)
	done
	for pid in "${pids[@]}"; do
		wait "$pid" || fail "round $round: lpr did not take a job"
	done
	for i in "${!jobs[@]}"; do
		IFS='|' read -r user options lines <<< "${jobs[i]}"
		text="round $round: job $i of $user"
		block=$(printed "$text")
		arguments=(--user "$user")
		[ "$options" = - ] || arguments+=(--options "$options")
		expected=$("$qzadmin" job "$printer" "${arguments[@]}" 2>/dev/null) ||
			fail "$text: admin job"
		expect_eq "$text: root's preview against the job" "$expected" "$block"
		for line in $lines "PageSize=$page"; do
			grep -qx -- "$line" <<< "$block" || fail "$text: no line $line in: $block"
		done
	done
}

print_round 1 Letter
# Root may read C's file, but its preview judges it as lpd's filter user
# does, and says why C's jobs leave it out.
said=$("$qzadmin" job "$printer" --user "$user_c" 2>&1 >/dev/null)
grep -q "names $home_c/x.rc, which cannot be read: the print filter's user $daemon_user cannot read it" \
	<<< "$said" || fail "root's preview does not say why C's file is left out: $said"

"$qzadmin" set "$printer" PageSize=Executive >/dev/null || fail "root's second set"
print_round 2 Executive

# Refused runs: a value this printer does not permit.
status=0
# shellcheck disable=SC2016
as_user "$user_c" env HOME="$home_c" sh -c '"$0" -rcfile ~/x.rc -md Thicker' \
	"$instance" 2>/dev/null || status=$?
expect_eq "$user_c's tool run with a value not permitted" 11 "$status"
cmp -s "$work/kept-x.rc" "$home_c/x.rc" || fail "the refused run changed $home_c/x.rc"
status=0
as_user "$user_a" "$qzadmin" defaults "$printer" Copies=4 MediaType=Thicker 2>/dev/null ||
	status=$?
expect_eq "$user_a's defaults with a value not permitted" 11 "$status"
for user in "$user_a" "$user_b" "$user_c"; do
	cmp -s "$work/kept-$user" "$defaults_folder/$printer.$(id -u "$user")" ||
		fail "a refused run changed $user's defaults"
	as_user "$user" "$qzadmin" defaults "$printer" | grep -qx "Defaults: ${chosen[$user]}" ||
		fail "$user's defaults no longer read: $(as_user "$user" "$qzadmin" defaults "$printer")"
done
print_round 3 Executive
echo "LPRng queue: three users printing at once each get their own defaults, over root's later set and refused runs"
