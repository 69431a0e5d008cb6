#!/usr/bin/env bash
# Three users who are not root print through one real LPRng queue at the
# same time, each job with an item the printer refuses:
#   - "lpq -L" names every note's job by number and user, so each user
#     finds their own job's notes, and nobody's note stands under another
#     user's name;
#   - a user whose -rcfile file lpd's filter cannot read is told why under
#     their own job, in the words of root's "job --user" (the filter cannot
#     learn whose file it is, so every user's job says it);
#   - the names CUPS users type reach the job (media=A5 prints PageSize=A5);
#   - "lp -n 2", like "lpr -#2", is refused by lpr, and nothing is queued.
# The queue, lpd and its private mount namespace: support/lprng_queue.sh.
# usage: lprng_notes_test.sh <tool> <admin> <filter> <source dir>
#        (programs built with shared roots)
tool=$(realpath "$1") admin=$(realpath "$2") filter=$(realpath "$3") source=$(realpath "$4")
. "$source/tests/support/lib.sh"
. "$source/tests/support/lprng_queue.sh"
[ ${#users[@]} -ge 3 ] || fail "needs three users besides root and $daemon_user"
user_a=${users[0]} user_b=${users[1]} user_c=${users[2]}
qzadmin=$work/bin/qzprintconf-admin
at_exit "$qzadmin" remove "$printer" --purge

# C names a settings file in a home that is C's alone.
home_c=$work/home-$user_c
mkdir -p "$home_c"
sed "s/^\[Sample\]$/[$printer]/" "$sample/qzSamplerc" > "$home_c/x.rc"
chown -R "$user_c" "$home_c"
chmod 700 "$home_c"
as_user "$user_c" "$instance" -rcfile "$home_c/x.rc" -md Env >/dev/null ||
	fail "$user_c could not set options in their own file"

# <user>|<-Z items>|<what the user's notes say, lines joined by ~>
left="left out of the job's options:"
jobs=(
	"$user_a|md=Thicker,media=A5|~$left MediaType: 'Thicker' is not permitted; permitted: Plain Thin Thick Recycled Env Label Glossy"
	"$user_b|sides=both|~$left sides: 'both' maps to nothing of this printer's (one of: one-sided two-sided-long-edge two-sided-short-edge)"
	"$user_c|number-up=2|~$left number-up: this printer has no option for it"
)
: > "$work/out/job"
pids=()
for entry in "${jobs[@]}"; do
	IFS='|' read -r user items _ <<< "$entry"
	submit_job "$user" "notes of $user" -Z "$items" &
	pids+=($!)
done
for pid in "${pids[@]}"; do
	wait "$pid" || fail "lpr did not take a job"
done
for user in "$user_a" "$user_b" "$user_c"; do
	for _ in $(seq 120); do
		! grep -qx "notes of $user" "$work/out/job" || break
		sleep 0.5
	done
	grep -qx "notes of $user" "$work/out/job" || fail "$user's job never printed: $(queue_log)"
done
grep -qx "PageSize=A5" "$work/out/job" || fail "media=A5 did not reach the job: $(cat "$work/out/job")"

# C's note on the file is root's preview's, word for word.
preview=$("$qzadmin" job "$printer" --user "$user_c" 2>&1 >/dev/null |
	sed -n "s/^qzprintconf-admin: job: \(using the printer's own settings file: .*\)/\1/p")
grep -q "names $home_c/x.rc, which cannot be read: the print filter's user $daemon_user cannot read it" \
	<<< "$preview" || fail "root's preview for $user_c: $preview"
log=$(timeout 5 lpq -P"$printer" -L 2>&1) || true
numbers=()
for entry in "${jobs[@]}"; do
	IFS='|' read -r user _ said <<< "$entry"
	said=${said/#\~/$preview$'\n'}
	mine=$(grep -o "qz-lprng-filter: job [0-9]* of $user@.*" <<< "$log") ||
		fail "no note names a job of $user: $log"
	number=$(sed -n '1s/^qz-lprng-filter: job \([0-9]*\) .*/\1/p' <<< "$mine")
	expect_eq "$user's notes" "$said" "$(sed "s/^qz-lprng-filter: job $number of $user@[^:]*: //" <<< "$mine")"
	numbers+=("$number")
done
[ "$(printf '%s\n' "${numbers[@]}" | sort -u | wc -l)" -eq 3 ] ||
	fail "the three jobs' notes do not name three jobs: ${numbers[*]}"

# Copies of the data: lp -n, as lpr -#, is refused before anything is queued.
for asked in "lp -d$printer -n 2" "lpr -P$printer -#2"; do
	read -ra command <<< "$asked"
	if refused=$(echo "copies" | timeout 5 "${command[@]}" 2>&1); then
		fail "$asked was taken"
	fi
	grep -q "Maximum of 1 copies allowed" <<< "$refused" || fail "$asked: $refused"
done
echo "LPRng queue: three users' notes each name their job and user; an unreadable -rcfile file is said as root's preview says it; CUPS names reach the job; lp -n 2 and lpr -#2 are refused"
