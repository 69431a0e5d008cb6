#!/usr/bin/env bash
# Prints through a real LPRng queue whose filter is the shipped example,
# with jobs submitted by two users who are not root:
#   - root's options reach every job;
#   - after user A points the rcname file at A's own settings file, A's jobs
#     print A's values and B's jobs the printer's;
#   - "lpr -Z" options change that one job only; a refused item is named in
#     the queue's log and the job prints;
#   - whatever the rcname file holds or names, no job hangs and every other
#     job prints the printer's values.
# lpd runs in a private mount namespace with its own lpd.conf bound over the
# system's, listening on a Unix socket only; nothing of the machine's
# configuration changes.  Everything lpd, its filter and the users read
# lies under /tmp (the "sharedroots" build), so the checkout may sit in a
# folder they cannot enter.  Every lpr is bounded in time.
# usage: lprng_test.sh <tool> <admin> <source dir>   (tools built with shared roots)
tool=$(realpath "$1") admin=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"

# Only where it cannot run: CI is not such a place.
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }

daemon_user=daemon
if [ "${QZ_LPRNG_INSIDE:-}" != 1 ]; then
	[ "$(id -u)" -eq 0 ] || skip "needs root to run lpd"
	if ! command -v lpd >/dev/null || ! command -v lpr >/dev/null; then
		if dpkg-query -W -f='${Status}' cups-bsd 2>/dev/null | grep -q "ok installed"; then
			skip "LPRng is not installed: it conflicts with the installed cups-bsd"
		fi
		skip "LPRng is not installed (scripts/deps.sh installs it)"
	fi
	[ -f /etc/lprng/lpd.conf ] || skip "LPRng has no /etc/lprng/lpd.conf"
	command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
	# What lpd needs before it can take a job; said now, not after minutes
	# of retries.
	getent hosts "$(hostname)" >/dev/null ||
		fail "the host name $(hostname) does not resolve (add it to /etc/hosts): lpd needs it"
	mountpoint -q / || fail "/ is not a mount point: lpd's private mount namespace needs one"
	id "$daemon_user" >/dev/null 2>&1 || fail "no user $daemon_user for lpd"
	QZ_LPRNG_INSIDE=1 exec unshare --mount --propagation private \
		"$BASH" "$0" "$@"
fi

. "$source/tests/support/shared_root.sh"
printer=Lpr$$
at_exit rm -rf "$shared_printers/$printer" "$shared_tmp/lprng_${printer}_rcname" \
	"$shared_instances/qzprintconf_$printer"

# Two users who submit jobs: system users every Debian has, neither root
# nor the daemon's.
users=()
for name in nobody games man mail news backup list; do
	id "$name" >/dev/null 2>&1 && users+=("$name")
done
[ ${#users[@]} -ge 2 ] || fail "needs two users besides root and $daemon_user"
user_a=${users[0]} user_b=${users[1]}
as_user() {  # <user> <command...>
	local user=$1
	shift
	setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups -- "$@"
}

# Install the tool, the filter and the printer the way an administrator
# would.
mkdir -p "$work/bin" "$work/spool/$printer" "$work/out"
cp "$tool" "$work/bin/qzprintconf"
cp "$admin" "$work/bin/qzprintconf-admin"
cp "$source/examples/qz-lprng-filter" "$work/bin/"
sample=$source/sample/Printers/Sample/inf
"$work/bin/qzprintconf-admin" add "$printer" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
	fail "admin add"
instance=$shared_instances/qzprintconf_$printer
set_options() { "$instance" "$@" || fail "setting $*"; }

cat > "$work/printcap" <<PRINTCAP
$printer:lp=$work/out/job
  :sd=$work/spool/$printer
  :if=$work/bin/qz-lprng-filter --admin $work/bin/qzprintconf-admin
  :sh:mx=0:ps=status:filter_stderr_to_status_file
PRINTCAP
cat > "$work/lpd.conf" <<CONF
printcap_path=$work/printcap
lpd_printcap_path=$work/printcap
lpd_listen_port=off
unix_socket_path=$work/lpd.sock
lockfile=$work/lpd.lock
CONF
touch "$work/out/job" "$work/spool/$printer/status"
chown -R "$daemon_user" "$work/spool" "$work/out"
chmod 700 "$work/spool/$printer"
for file in "$work/printcap" "$work/bin/qz-lprng-filter" "$shared_printers/$printer/inf/qz${printer}rc"; do
	as_user "$daemon_user" test -r "$file" || fail "the daemon user cannot read $file"
done
mount --bind "$work/lpd.conf" /etc/lprng/lpd.conf
# In a session of its own, so that its helpers go with it.
setsid lpd -F > "$work/lpd.log" 2>&1 &
at_exit kill -- "-$!"

# The queue's log as an administrator reads it: the filter's standard
# error goes to the status file, which "lpq -L" shows.
queue_log() {
	timeout 5 lpq -P"$printer" -L 2>&1 || true
	cat "$work/lpd.log"
}

# print_job <user> <text> [<lpr option>...]: <user> prints the text and
# the job's output is echoed once it is there.
print_job() {
	local user=$1 text=$2 tries=0
	shift 2
	: > "$work/out/job"
	# lpr retries on its own for minutes when lpd cannot take the job.
	until echo "$text" | timeout 5 setpriv --reuid="$user" \
		--regid="$(id -g "$user")" --clear-groups -- lpr -P"$printer" "$@" 2>/dev/null; do
		tries=$((tries + 1))
		[ $tries -lt 20 ] || fail "$user: lpr never got through: $(queue_log)"
		sleep 0.5
	done
	for _ in $(seq 60); do
		if grep -q "$text" "$work/out/job"; then
			cat "$work/out/job"
			return 0
		fi
		sleep 0.5
	done
	fail "job '$text' of $user never printed: $(queue_log)"
}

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
echo "LPRng queue: each user's choice reaches only their jobs; -Z options for one job; ${#hostile[@]} hostile rcname files"
