#!/usr/bin/env bash
# Prints through a real LPRng queue whose filter is the shipped example:
# options set with the installed tool must show up in the job's output.
# lpd runs in a private mount namespace with its own lpd.conf bound over the
# system's, listening on a Unix socket only; nothing of the machine's
# configuration changes.  Everything lpd and its filter read lies under
# /tmp (the "sharedroots" build), so the checkout may sit in a folder the
# daemon user cannot enter.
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

# Install the tool, the filter and the printer the way an administrator
# would.
mkdir -p "$work/bin" "$work/spool/$printer" "$work/out"
cp "$tool" "$work/bin/qzprintconf"
cp "$admin" "$work/bin/qzprintconf-admin"
cp "$source/examples/qz-lprng-filter" "$work/bin/"
sample=$source/sample/Printers/Sample/inf
"$work/bin/qzprintconf-admin" add "$printer" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
	fail "admin add"
set_options() { "$shared_instances/qzprintconf_$printer" "$@" || fail "setting $*"; }

cat > "$work/printcap" <<PRINTCAP
$printer:lp=$work/out/job
  :sd=$work/spool/$printer
  :if=$work/bin/qz-lprng-filter --rcname-dir $shared_tmp --printers-root $shared_printers
  :sh:mx=0
PRINTCAP
cat > "$work/lpd.conf" <<CONF
printcap_path=$work/printcap
lpd_printcap_path=$work/printcap
lpd_listen_port=off
unix_socket_path=$work/lpd.sock
lockfile=$work/lpd.lock
CONF
touch "$work/out/job"
chown -R "$daemon_user" "$work/spool" "$work/out"
chmod 700 "$work/spool/$printer"
for file in "$work/printcap" "$work/bin/qz-lprng-filter" "$shared_printers/$printer/inf/qz${printer}rc"; do
	setpriv --reuid="$daemon_user" --regid="$daemon_user" --clear-groups -- test -r "$file" ||
		fail "the daemon user cannot read $file"
done
mount --bind "$work/lpd.conf" /etc/lprng/lpd.conf
# In a session of its own, so that its helpers go with it.
setsid lpd -F > "$work/lpd.log" 2>&1 &
at_exit kill -- "-$!"

# print_job <text>: prints it and echoes the job's output once it is there
print_job() {
	: > "$work/out/job"
	local tries=0
	# lpr retries on its own for minutes when lpd cannot take the job.
	until echo "$1" | timeout 5 lpr -P"$printer" 2>/dev/null; do
		tries=$((tries + 1))
		[ $tries -lt 20 ] || fail "lpr never got through: $(cat "$work/lpd.log")"
		sleep 0.5
	done
	for _ in $(seq 60); do
		if grep -q "$1" "$work/out/job"; then
			cat "$work/out/job"
			return 0
		fi
		sleep 0.5
	done
	fail "job '$1' never printed: $(cat "$work/lpd.log")"
}

set_options -md Thick -pt Letter -copies 3
expect_eq "first job" "@QZ MediaType=Thick
@QZ PageSize=Letter
@QZ Copies=3
first job" "$(print_job "first job")"

set_options -md Label -pt A5 -copies 12
expect_eq "second job" "@QZ MediaType=Label
@QZ PageSize=A5
@QZ Copies=12
second job" "$(print_job "second job")"
# Hostile rcname files: raw text, then a FIFO.  The filter falls back to the
# printer's own settings file and the jobs still print.
rcname=$shared_tmp/lprng_${printer}_rcname
printf '@PJL ENTER LANGUAGE\n/etc/shadow' > "$rcname"
expect_eq "raw text rcname file" "@QZ MediaType=Label
@QZ PageSize=A5
@QZ Copies=12
third job" "$(print_job "third job")"
rm -f "$rcname"
mkfifo -m 666 "$rcname"
expect_eq "FIFO rcname file" "@QZ MediaType=Label
@QZ PageSize=A5
@QZ Copies=12
fourth job" "$(print_job "fourth job")"
echo "LPRng queue: 4 jobs printed, 2 with hostile rcname files"
