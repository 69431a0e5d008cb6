# Shared by the tests that print through a real LPRng queue whose filter is
# the shipped filter program, which lpd starts itself: no shell between.  lpd runs in a private mount namespace with its own
# lpd.conf bound over the system's, listening on a Unix socket only;
# nothing of the machine's configuration changes.  Everything lpd, its
# filter and the users read lies under /tmp (the "sharedroots" build), so
# the checkout may sit in a folder they cannot enter.  Every lpr is bounded
# in time.
# Needs: lib.sh, tool, admin, filter, source (the programs built with
# shared roots),
# the test's arguments in "$@" (the script runs itself again inside the
# namespace).
# Sets: printer, users (system users besides root and the daemon's),
# sample, instance, work and the queue's files under it.
# Defines: as_user, set_options, queue_log, submit_job, print_job.
# shellcheck disable=SC2154  # tool, admin, filter and source: the test's own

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
	id "$daemon_user" >/dev/null 2>&1 || fail "no user $daemon_user for lpd"
	! why=$(private_mounts_refused) || skip "lpd's own lpd.conf needs a mount namespace: $why"
	QZ_LPRNG_INSIDE=1 exec "$BASH" "$private_mounts_script" "$BASH" "$0" "$@"
fi

. "$source/tests/support/shared_root.sh"
printer=Lpr$$
at_exit rm -rf "$shared_printers/$printer" "$shared_tmp/lprng_${printer}_rcname" \
	"$shared_instances/qzprintconf_$printer"

# Users who submit jobs: system users every Debian has, neither root nor
# the daemon's.
users=()
for name in nobody games man mail news backup list; do
	id "$name" >/dev/null 2>&1 && users+=("$name")
done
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
cp "$filter" "$work/bin/qz-lprng-filter"
sample=$source/sample/Printers/Sample/inf
"$work/bin/qzprintconf-admin" add "$printer" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
	fail "admin add"
instance=$shared_instances/qzprintconf_$printer
set_options() { "$instance" "$@" || fail "setting $*"; }

cat > "$work/printcap" <<PRINTCAP
$printer:lp=$work/out/job
  :sd=$work/spool/$printer
  :if=$work/bin/qz-lprng-filter
  :sh:mx=0:mc=1:ps=status:filter_stderr_to_status_file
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
for file in "$work/printcap" "$shared_printers/$printer/inf/qz${printer}rc"; do
	as_user "$daemon_user" test -r "$file" || fail "the daemon user cannot read $file"
done
as_user "$daemon_user" test -x "$work/bin/qz-lprng-filter" ||
	fail "the daemon user cannot run the filter"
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

# submit_job <user> <text> [<lpr option>...]: <user> hands the text to lpr.
submit_job() {
	local user=$1 text=$2 tries=0
	shift 2
	# lpr retries on its own for minutes when lpd cannot take the job.
	until echo "$text" | timeout 5 setpriv --reuid="$user" \
		--regid="$(id -g "$user")" --clear-groups -- lpr -P"$printer" "$@" 2>/dev/null; do
		tries=$((tries + 1))
		[ $tries -lt 20 ] || fail "$user: lpr never got through: $(queue_log)"
		sleep 0.5
	done
}

# print_job <user> <text> [<lpr option>...]: <user> prints the text and
# the job's output is echoed once it is there.
print_job() {
	local user=$1 text=$2
	: > "$work/out/job"
	submit_job "$@"
	for _ in $(seq 60); do
		if grep -q "$text" "$work/out/job"; then
			cat "$work/out/job"
			return 0
		fi
		sleep 0.5
	done
	fail "job '$text' of $user never printed: $(queue_log)"
}
