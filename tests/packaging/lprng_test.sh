#!/usr/bin/env bash
# Prints through a real LPRng queue whose filter is the shipped filter
# program, with jobs submitted by two users who are not root:
#   - root's options reach every job;
#   - after user A points the rcname file at A's own settings file, A's jobs
#     print A's values and B's jobs the printer's;
#   - "lpr -Z" options change that one job only; a refused item is named in
#     the queue's log and the job prints;
#   - whatever the rcname file holds or names, no job hangs and every other
#     job prints the printer's values.
# The queue, lpd and its private mount namespace: support/lprng_queue.sh.
# usage: lprng_test.sh <tool> <admin> <filter> <source dir>   (programs built with
#        shared roots)
tool=$(realpath "$1") admin=$(realpath "$2") filter=$(realpath "$3") source=$(realpath "$4")
. "$source/tests/support/lib.sh"
. "$source/tests/support/lprng_queue.sh"
[ ${#users[@]} -ge 2 ] || fail "needs two users besides root and $daemon_user"
user_a=${users[0]} user_b=${users[1]}

# expect_job <what> <output> <job arguments> <line>...: the job printed
# what "job" says for those arguments, then its text; each line is among
# what it printed.
expect_job() {
	local what=$1 output=$2 arguments=$3 line expected
	shift 3
	read -ra arguments <<< "$arguments"
	expected=$("$work/bin/qzprintconf-admin" job "$printer" "${arguments[@]}" 2>/dev/null) ||
		fail "$what: admin job"
	expect_eq "$what" "$expected"$'\n'"$what" "$output"
	for line; do
		grep -qx -- "$line" <<< "$output" || fail "$what: no line $line in: $output"
	done
}

set_options -md Recycled -pt Letter -copies 3
root_values=(MediaType=Recycled PageSize=Letter Copies=3)
expect_job "root's job" "$(print_job root "root's job")" "--user root" "${root_values[@]}"
expect_job "$user_b's job" "$(print_job "$user_b" "$user_b's job")" "--user $user_b" \
	"${root_values[@]}"

# A points the rcname file at a settings file of A's own.
home_a=$work/home-$user_a
mkdir -p "$home_a"
sed "s/^\[Sample\]$/[$printer]/" "$sample/qzSamplerc" > "$home_a/mine.rc"
chown -R "$user_a" "$home_a"
chmod 644 "$home_a/mine.rc"
as_user "$user_a" "$instance" -rcfile "$home_a/mine.rc" -md Label -copies 9 ||
	fail "$user_a could not set options in their own file"
expect_eq "the rcname file names A's file" "$home_a/mine.rc" \
	"$(cat "$shared_tmp/lprng_${printer}_rcname")"
expect_job "$user_a's own choice" "$(print_job "$user_a" "$user_a's own choice")" \
	"--user $user_a" MediaType=Label Copies=9 PageSize=A4
expect_job "$user_b's job meanwhile" "$(print_job "$user_b" "$user_b's job meanwhile")" \
	"--user $user_b" "${root_values[@]}"

# Options for one job.
expect_job "a job with -Z" \
	"$(print_job "$user_b" "a job with -Z" -Z MediaType=Thick,copies=2)" \
	"--user $user_b --options MediaType=Thick,copies=2" \
	MediaType=Thick Copies=2 PageSize=Letter
expect_job "the next job" "$(print_job "$user_b" "the next job")" "--user $user_b" \
	"${root_values[@]}"
expect_job "a refused -Z item" \
	"$(print_job "$user_b" "a refused -Z item" -Z md=Thicker,pt=A5)" \
	"--user $user_b --options md=Thicker,pt=A5" MediaType=Recycled PageSize=A5
queue_log | grep -q "left out of the job's options: MediaType: 'Thicker'" ||
	fail "the refused item is not in the queue's log: $(queue_log)"

# Hostile rcname files: no job hangs, and A's jobs fall back to the
# printer's values.
rcname=$shared_tmp/lprng_${printer}_rcname
names() { rm -rf "$rcname"; printf '%s' "$1" > "$rcname"; }
hostile=(
	"raw text|names '@PJL ENTER LANGUAGE'$'\n''/etc/shadow'"
	"interpreter options|names '-Mstrict;system(\"touch $work/ran\")'"
	"a FIFO|rm -f '$rcname'; mkfifo -m 666 '$rcname'"
	"names a FIFO|mkfifo -m 644 '$home_a/fifo'; chown '$user_a' '$home_a/fifo'; names '$home_a/fifo'"
	"names A's file, writable by others|chmod 666 '$home_a/mine.rc'; names '$home_a/mine.rc'"
	"names a terabyte of A's|truncate -s 1T '$home_a/big'; chown '$user_a' '$home_a/big'; chmod 644 '$home_a/big'; names '$home_a/big'"
	"names a file of size 0 that never ends|names /proc/self/pagemap"
	"a link to A's file|chmod 644 '$home_a/mine.rc'; rm -f '$rcname'; ln -s '$home_a/mine.rc' '$rcname'"
)
for entry in "${hostile[@]}"; do
	name=${entry%%|*}
	eval "${entry#*|}"
	expect_job "$user_a: $name" "$(print_job "$user_a" "$user_a: $name")" \
		"--user $user_a" "${root_values[@]}"
done
[ ! -e "$work/ran" ] || fail "text in the rcname file ran as code"
# Copies: the entry's :mc=1 makes lpr refuse -#N before anything is
# queued; a client that ignores it (here: lpr reading a raised limit)
# gets its job aborted, nothing printed, and the way to ask in the log.
if refused=$(echo "copies" | timeout 5 lpr -P"$printer" -'#2' 2>&1); then
	fail "lpr -#2 was taken"
fi
grep -q "Maximum of 1 copies allowed" <<< "$refused" || fail "lpr -#2: $refused"
sed -i 's/:mc=1:/:mc=3:/' "$work/printcap"
: > "$work/out/job"
submit_job "$user_b" "two data copies" -'#2'
sed -i 's/:mc=3:/:mc=1:/' "$work/printcap"
for _ in $(seq 60); do
	queue_log | grep -q "ask for copies with lpr -Z copies=2" && break
	sleep 0.5
done
queue_log | grep -q "ask for copies with lpr -Z copies=2" ||
	fail "a job with data copies was not refused: $(queue_log)"
expect_job "the job after it" "$(print_job "$user_b" "the job after it")" \
	"--user $user_b" "${root_values[@]}"
! grep -q "two data copies" "$work/out/job" || fail "the data copies were printed"

# A printer that does not take the data (here a full device where the
# queue's output was): the filter says why, lpd keeps the job and prints
# it once the printer takes it.
ln -sf /dev/full "$work/out/job"
submit_job "$user_a" "a retried job"
for _ in $(seq 60); do
	queue_log | grep -q "cannot write the .*No space left on device" && break
	sleep 0.5
done
queue_log | grep -q "cannot write the .*No space left on device" ||
	fail "the full device was not said: $(queue_log)"
rm "$work/out/job"
install -o "$daemon_user" /dev/null "$work/out/job"
for _ in $(seq 120); do
	grep -q "a retried job" "$work/out/job" && break
	sleep 0.5
done
grep -q "a retried job" "$work/out/job" || fail "the job was not tried again: $(queue_log)"
echo "LPRng queue: each user's choice reaches only their jobs; -Z options for one job; ${#hostile[@]} hostile rcname files; copies by -Z only; a failed write is retried"
