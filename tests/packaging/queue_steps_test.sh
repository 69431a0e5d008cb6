#!/usr/bin/env bash
# The administrators' page connects a printer to an LPRng queue in numbered
# steps.  Taken from the page and run in its order, as root, on a root whose
# host name does not resolve, they make a queue that prints a job through
# the filter.  Before them checkpc says the name is bad, makes nothing and
# exits with 0, as the page says.  lpd as Debian ships it listens on no TCP
# port, and on port 515 once lpd.conf says so, as the page says.
#
# It all happens in namespaces of the test's own: a host name, a network
# with nothing in it, its own processes, /etc as an overlay whose changes
# go with the test, and its own /run and /var/spool.  The page's
# "systemctl restart lprng" becomes its "lpd" (no service manager runs
# here), and "apt-get install lprng" is taken as done.
# usage: queue_steps_test.sh <tool> <admin> <filter> <source dir>
#        (programs built with shared roots)
tool=$(realpath "$1") admin=$(realpath "$2") filter=$(realpath "$3") source=$(realpath "$4")
. "$source/tests/support/lib.sh"

namespaces=(--uts --mount --net --pid --fork --kill-child --mount-proc --propagation private)
if [ "${QZ_STEPS_INSIDE:-}" != 1 ]; then
	[ "$(id -u)" -eq 0 ] || skip "needs root: a host name, an /etc and an lpd of its own"
	for program in lpd lpr lpq checkpc unshare; do
		command -v "$program" >/dev/null || skip "$program is not installed"
	done
	why=$(unshare "${namespaces[@]}" true 2>&1) || skip "no namespaces here: $why"
	QZ_STEPS_INSIDE=1 exec timeout 150 unshare "${namespaces[@]}" "$BASH" "$0" "$@"
fi

. "$source/tests/support/shared_root.sh"
printer=Steps${work##*.}
at_exit rm -rf "$shared_printers/$printer" "$shared_tmp/lprng_${printer}_rcname" \
	"$shared_instances/qzprintconf_$printer"

# The steps: the page's sh blocks from "Connecting a queue" to the copies,
# for the test's printer.
steps=$(awk '/^## Connecting a queue$/ { inside = 1; next }
	inside && /^\*\*Copies\*\*/ { exit }
	inside && /^ *```sh$/ { block = 1; next }
	inside && /^ *```$/ { block = 0; next }
	inside && block { sub(/^ +/, ""); print }' "$source/docs/admins.md" |
	sed -E "s/\bOffice\b/$printer/g")
grep -q '^checkpc -f$' <<<"$steps" || fail "no steps found in docs/admins.md: $steps"
steps=$(grep -v '^apt-get install lprng$' <<<"$steps" | sed 's/^systemctl restart lprng$/lpd/')

# The programs as the package lays them out: "printcap" names the filter
# it finds beside itself.
mkdir -p "$work/usr/bin" "$work/usr/libexec/qzprintconf"
cp "$tool" "$work/usr/bin/qzprintconf"
cp "$admin" "$work/usr/bin/qzprintconf-admin"
cp "$filter" "$work/usr/libexec/qzprintconf/qz-lprng-filter"
sample=$source/sample/Printers/Sample/inf
"$work/usr/bin/qzprintconf-admin" add "$printer" "$sample/qzSamplefunc" "$sample/qzSamplerc" \
	>/dev/null || fail "admin add"

# A fresh root's view: /etc/hosts without the host's name, no printcap,
# no spool folder, an lpd.conf as LPRng ships it.
mkdir "$work/layer"
mount -t tmpfs -o size=32m qz-steps "$work/layer"
at_exit umount -l "$work/layer"
mkdir "$work/layer/upper" "$work/layer/work"
mount -t overlay qz-steps -o \
	"lowerdir=/etc,upperdir=$work/layer/upper,workdir=$work/layer/work" /etc ||
	skip "no overlay of /etc here"
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >/etc/hosts
rm -f /etc/printcap /etc/lprng/printcap
hostname qz-steps-nowhere
! getent hosts qz-steps-nowhere >/dev/null || fail "the host name resolves"
mount -t tmpfs -o mode=755 qz-steps /run
install -d -g lp -m 775 /run/lprng
mkdir -m 755 "$work/spool"
mount --bind "$work/spool" /var/spool
! command -v ip >/dev/null || ip link set lo up
cp /etc/lprng/lpd.conf "$work/lpd.conf.shipped"

# What step 1 says of a name that does not resolve.
said=$(timeout 20 checkpc -f 2>&1) || fail "checkpc -f failed before the steps: $said"
grep -q "Get_local_host: hostname 'qz-steps-nowhere' bad" <<<"$said" ||
	fail "checkpc -f before the steps: $said"
[ -z "$(ls -A /var/spool)" ] || fail "checkpc -f made something: $(ls -A /var/spool)"

cd "$work"
echo "%!PS the steps' job" >report.ps
cat >"$work/steps.sh" <<PRELUDE
set -euo pipefail -x
export PATH=$work/usr/bin:\$PATH
# lpr and lpq try again for minutes when lpd does not answer.
lpr() { timeout 10 lpr "\$@"; }
lpq() { timeout 10 lpq "\$@"; }
checkpc() { timeout 20 checkpc "\$@"; }
# The test's admin command reads a printcap of its own by default.
qzprintconf-admin() {
	if [ "\$1" = check ]; then set -- "\$@" --printcap /etc/printcap; fi
	command qzprintconf-admin "\$@"
}
$steps
PRELUDE
"$BASH" "$work/steps.sh" >"$work/steps.log" 2>&1 ||
	fail "the page's steps failed: $(cat "$work/steps.log")"

grep -q "^$printer: its queue in /etc/printcap is ready$" "$work/steps.log" ||
	fail "the page's check did not find the queue ready: $(cat "$work/steps.log")"
output=/var/spool/lpd/$printer/output
for _ in $(seq 40); do
	grep -q "the steps' job" "$output" 2>/dev/null && break
	sleep 0.5
done
grep -q "the steps' job" "$output" ||
	fail "the job never printed: $(cat "$work/steps.log"; lpq -P"$printer" -L 2>&1)"
grep -qx "MediaType=Plain" "$output" || fail "the job has not the printer's options: $(cat "$output")"

# listening <port>: a TCP socket of this namespace listens on it.
listening() {
	awk -v port="$(printf ':%04X' "$1")" '$4 == "0A" && substr($2, length($2) - 4) == port' \
		/proc/net/tcp /proc/net/tcp6 | grep -q .
}
tcp=$(awk '$4 == "0A"' /proc/net/tcp /proc/net/tcp6)
[ -z "$tcp" ] || fail "lpd as shipped listens on a TCP port: $tcp"
grep -Eqx 'REJECT +NOT +SERVER *' /etc/lprng/lpd.perms ||
	fail "LPRng's lpd.perms does not refuse other hosts, as the page says it does"

# The page's way to let other hosts print: with its line in lpd.conf, lpd
# listens on port 515.  This lpd runs in namespaces of its own (a network,
# /var/spool, /run, its processes); it goes when the check ends.
line=lpd_listen_port=515
grep -q "add \`$line\` to" "$source/docs/admins.md" || fail "docs/admins.md does not name $line"
echo "$line" >>"$work/lpd.conf.shipped"
export -f listening
timeout 30 unshare --net --mount --pid --fork --kill-child --mount-proc --propagation private \
	"$BASH" -c 'mount --bind "$1/lpd.conf.shipped" /etc/lprng/lpd.conf &&
		mount -t tmpfs -o mode=755 qz-steps /var/spool &&
		mount -t tmpfs -o mode=755 qz-steps /run &&
		install -d -g lp -m 775 /run/lprng || exit 2
		lpd -F >"$1/lpd.log" 2>&1 &
		for _ in $(seq 40); do listening 515 && exit 0; sleep 0.25; done
		cat /proc/net/tcp /proc/net/tcp6 >>"$1/lpd.log"; ps -ef >>"$1/lpd.log"
		exit 1' check "$work" ||
	fail "lpd with $line does not listen on port 515: $(cat "$work/lpd.log")"
echo "queue steps: the page's steps, in its order, print a job on a host whose name did not" \
	"resolve; lpd listens on no TCP port as shipped, on port 515 with $line"
