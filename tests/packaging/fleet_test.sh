#!/usr/bin/env bash
# The Ansible collection against a fleet of two print hosts made on this
# machine, over Ansible's ssh connection: each host is a copy-on-write
# overlay of this machine's root, with its own sshd on a loopback address of
# a private network namespace, so nothing else can ever be contacted.  The
# hosts start without the package: every module says so; the print_host
# role installs the build's .deb, adds printers and sets options; a re-run
# changes nothing and leaves the settings files' inodes and times; check
# and diff mode writes nothing; a preset set on both hosts is what a job
# that picks it gets, and setting it again changes nothing; refusals, a
# missing printer, reading, drift and removal report what is so.
# usage: fleet_test.sh <build dir> <source dir>
build=$(realpath "$1") source=$(realpath "$2")
. "$source/tests/support/lib.sh"
# A chroot into a folder (as Debian's build chroots are) has no mounted
# root to lay the hosts over: there the fleet cannot be made, under CI too.
mountpoint -q / || skip "/ is no mount point (a chroot): the hosts are overlays of a mounted root"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
hosts=(2 3)

if [ -z "${QZ_FLEET_WORK:-}" ]; then
	[ "$(id -u)" -eq 0 ] || skip "the print hosts' roots and sshd need root"
	for program in ansible-playbook ansible-galaxy ssh ssh-keygen unshare chroot ip cpack; do
		command -v $program >/dev/null ||
			skip "$program is not installed (scripts/deps.sh test installs it)"
	done
	[ -x /usr/sbin/sshd ] || skip "sshd is not installed (openssh-server; scripts/deps.sh test)"
	unshare --mount --net true 2>/dev/null ||
		skip "no private mount and network namespace may be made here"
	make_work
	# The package and the collection, as a fleet's controller has them.
	(cd "$build" && timeout 300 cpack -G DEB -B "$work/deb") >"$work/out" 2>&1 ||
		fail "cpack: $(cat "$work/out")"
	deb=$(ls "$work"/deb/qzprintconf_*.deb)
	mkdir -p "$work/home"
	HOME=$work/home ANSIBLE_HOME=$work/home/.ansible ANSIBLE_LOCAL_TEMP=$work/home/tmp \
		timeout 120 ansible-galaxy collection build "$source/packaging/ansible_collection" \
		--output-path "$work/dist" >"$work/out" 2>&1 &&
		HOME=$work/home ANSIBLE_HOME=$work/home/.ansible ANSIBLE_LOCAL_TEMP=$work/home/tmp \
			timeout 120 ansible-galaxy collection install --offline -p "$work/collections" \
			"$work"/dist/qzprint-printconf-*.tar.gz >>"$work/out" 2>&1 ||
		fail "collection: $(cat "$work/out")"
	# The printcap entries are written where the admin command prints them.
	printcap=false
	"$build/src/qzprintconf-admin" --help 2>&1 | grep -q ' printcap PRINTER' && printcap=true
	status=0
	QZ_FLEET_WORK=$work QZ_FLEET_DEB=$deb QZ_FLEET_PRINTCAP=$printcap timeout 1100 \
		unshare --mount --net --propagation private bash "$0" "$@" || status=$?
	exit $status
fi

# Inside the private namespaces.
work=$QZ_FLEET_WORK
ip link set lo up
# The hosts' own layers live in memory, and go with this namespace.
mkdir -p "$work/hosts"
mount -t tmpfs -o mode=0755 tmpfs "$work/hosts" || fail "no tmpfs for the hosts"
mkdir -p "$work/keys"
ssh-keygen -q -t ed25519 -N '' -f "$work/keys/host" && ssh-keygen -q -t ed25519 -N '' -f "$work/keys/client" ||
	fail "ssh-keygen"
root_of() { echo "$work/hosts/h$1/root"; }
for n in "${hosts[@]}"; do
	layer=$work/hosts/h$n root=$(root_of "$n")
	mkdir -p "$layer/upper" "$layer/work" "$root"
	mount -t overlay overlay -o "lowerdir=/,upperdir=$layer/upper,workdir=$layer/work" "$root" ||
		skip "no overlay of / may be mounted here"
	mount -t proc proc "$root/proc"
	# A /dev of its own: each device node the host needs is bound in alone,
	# so nothing a host's package or module does to /dev can replace or
	# remove this machine's nodes (a bound file cannot be renamed over).
	mount -t tmpfs -o mode=0755 tmpfs "$root/dev"
	for node in null zero full random urandom tty; do
		touch "$root/dev/$node" && mount --bind "/dev/$node" "$root/dev/$node" ||
			fail "h$n: /dev/$node"
	done
	mkdir "$root/dev/pts" "$root/dev/shm"
	mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts" &&
		ln -s pts/ptmx "$root/dev/ptmx" || fail "h$n: /dev/pts"
	mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
	ln -s /proc/self/fd "$root/dev/fd"
	ln -s /proc/self/fd/0 "$root/dev/stdin"
	ln -s /proc/self/fd/1 "$root/dev/stdout"
	ln -s /proc/self/fd/2 "$root/dev/stderr"
	mount -t tmpfs -o mode=0755 tmpfs "$root/run"
	mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
	# A fresh print host: none of this machine's qzprintconf, printers or
	# printcap.
	if chroot "$root" dpkg-query -W -f='${Status}' qzprintconf 2>/dev/null | grep -q 'ok installed'; then
		chroot "$root" dpkg --purge qzprintconf >/dev/null 2>&1 || fail "h$n: dpkg --purge"
	fi
	# Root's home is a new user's: nothing of this machine's root (its
	# shell start-up files cost seconds a login).
	rm -rf "$root/opt/quorvel" "$root/etc/printcap" "$root"/usr/local/bin/qzprintconf* \
		"$root"/usr/bin/qzprintconf* "$root/var/lib/qzprintconf" "$root/root"
	mkdir -m 700 "$root/root" && cp -a /etc/skel/. "$root/root/"
	install -m 600 "$work/keys/host" "$root/etc/ssh/fleet_host_key"
	install -m 644 "$work/keys/client.pub" "$root/etc/ssh/fleet_authorized_keys"
	cat >"$root/etc/ssh/fleet_sshd_config" <<CONF
ListenAddress 127.0.0.$n:22
HostKey /etc/ssh/fleet_host_key
AuthorizedKeysFile /etc/ssh/fleet_authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PidFile /run/fleet_sshd.pid
Subsystem sftp internal-sftp
CONF
	mkdir -p -m 755 "$root/run/sshd"
	chroot "$root" /usr/sbin/sshd -D -e -f /etc/ssh/fleet_sshd_config >"$work/sshd$n.log" 2>&1 &
	at_exit kill $!
done

export HOME=$work/home ANSIBLE_HOME=$work/home/.ansible ANSIBLE_LOCAL_TEMP=$work/home/tmp \
	ANSIBLE_COLLECTIONS_PATH=$work/collections ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 \
	ANSIBLE_HOST_KEY_CHECKING=False ANSIBLE_PIPELINING=1 LC_ALL=C.UTF-8 \
	ANSIBLE_DEPRECATION_WARNINGS=0 ANSIBLE_SSH_CONTROL_PATH_DIR=$work/cp \
	ANSIBLE_SSH_ARGS='-o ControlMaster=auto -o ControlPersist=300s'
# A login costs about a second on a busy machine: each host's connection is
# kept open for all runs, and closed when the test ends.
mkdir -p "$work/cp"
close_connections() {
	local socket
	for socket in "$work"/cp/*; do
		[ -S "$socket" ] && ssh -o ControlPath="$socket" -O exit dummy >/dev/null 2>&1
	done
}
at_exit close_connections
{
	echo '[print_hosts]'
	for n in "${hosts[@]}"; do echo "h$n ansible_host=127.0.0.$n"; done
	echo '[print_hosts:vars]'
	echo 'ansible_connection=ssh'
	echo 'ansible_user=root'
	echo "ansible_ssh_private_key_file=$work/keys/client"
	echo 'ansible_python_interpreter=/usr/bin/python3'
	echo "ansible_ssh_common_args='-o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes'"
} >"$work/inventory"
for n in "${hosts[@]}"; do
	for _ in $(seq 50); do
		ssh -q -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes \
			-i "$work/keys/client" root@127.0.0.$n true 2>/dev/null && continue 2
		sleep 0.2
	done
	fail "h$n: sshd does not answer: $(cat "$work/sshd$n.log")"
done

playbooks=$source/tests/packaging/fleet
sample=$source/sample/Printers/Sample/inf
play() {  # <playbook> [ansible-playbook flags]: its output in $work/out
	local file=$1
	shift
	timeout 300 ansible-playbook -i "$work/inventory" "$playbooks/$file" \
		-e "fleet_deb=$QZ_FLEET_DEB fleet_sample=$sample fleet_printcap=$QZ_FLEET_PRINTCAP" \
		"$@" >"$work/out" 2>&1
}
expect_recap() {  # <what> <changed count each host>
	local n line
	for n in "${hosts[@]}"; do
		line=$(grep -E "^h$n +:" "$work/out" | tr -s ' ') || fail "$1: no recap for h$n: $(cat "$work/out")"
		[[ $line == *" changed=$2 "* && $line == *" failed=0 "* && $line == *" unreachable=0 "* ]] ||
			fail "$1: h$n: $line, not changed=$2 failed=0: $(cat "$work/out")"
	done
}
settings() { echo "$(root_of "$1")/opt/quorvel/Printers/$2/inf/qz$2rc"; }
stamps() { local n; for n in "${hosts[@]}"; do stat -c '%i %Y.%y' "$(settings "$n" Office)"; done; }

# 1. Hosts without the package.
play missing.yml || fail "without the package: $(cat "$work/out")"
expect_recap "without the package" 0

# 2. The role: the package, the group, two printers, options, printcap.
play site.yml || fail "the role: $(cat "$work/out")"
for n in "${hosts[@]}"; do
	root=$(root_of "$n")
	grep -E '^(MediaType|Copies|Collate)=' "$(settings "$n" Office)" | xargs |
		grep -qx 'MediaType=Thick Copies=2 Collate=ON' || fail "h$n: Office's options: $(cat "$(settings "$n" Office)")"
	grep -q '^printadm:' "$root/etc/group" || fail "h$n: no printadm group"
	# Owners by the host's own names.
	expect_eq "h$n: Office's folder" "root printadm 2775" \
		"$(chroot "$root" stat -c '%U %G %a' /opt/quorvel/Printers/Office/inf)"
	expect_eq "h$n: Lab's folder" "root root 755" \
		"$(chroot "$root" stat -c '%U %G %a' /opt/quorvel/Printers/Lab/inf)"
	if [ "$QZ_FLEET_PRINTCAP" = true ]; then
		grep -q '^# BEGIN qzprintconf printer Lab$' "$root/etc/printcap" ||
			fail "h$n: no printcap entry for Lab: $(cat "$root/etc/printcap" 2>&1)"
	fi
done
before=$(stamps)
play site.yml || fail "the role again: $(cat "$work/out")"
expect_recap "the role again" 0
expect_eq "the role again wrote nothing" "$before" "$(stamps)"
[ "$QZ_FLEET_PRINTCAP" = true ] ||
	echo "fleet: printcap entries not checked: this admin command has no printcap"

# 3. Options: check and diff, set, the same again.
play options.yml --check --diff -e '{"fleet_options": {"MediaType": "Thin", "Copies": 3}}' ||
	fail "options in check mode: $(cat "$work/out")"
expect_recap "options in check mode" 1
grep -q '^-MediaType=Thick' "$work/out" && grep -q '^+MediaType=Thin' "$work/out" ||
	fail "options in check mode: no diff: $(cat "$work/out")"
expect_eq "options in check mode wrote nothing" "$before" "$(stamps)"
play options.yml -e '{"fleet_options": {"MediaType": "Thin", "Copies": 3}}' ||
	fail "options: $(cat "$work/out")"
expect_recap "options" 1
after=$(stamps)
[ "$after" != "$before" ] || fail "options: the settings files were not written"
play options.yml -e '{"fleet_options": {"MediaType": "Thin", "Copies": 3}}' ||
	fail "options again: $(cat "$work/out")"
expect_recap "options again" 0
expect_eq "options again wrote nothing" "$after" "$(stamps)"

# 4. A preset, set as options are: check and diff mode writes nothing; set,
#    a job that picks it gets its values; the same again writes nothing.
presets() { local n; for n in "${hosts[@]}"; do
	stat -c '%i %Y.%y' "$(root_of "$n")/opt/quorvel/Printers/Office/inf/qzOffice.draft.preset" 2>&1
done; }
draft='{"fleet_preset": {"MediaType": "Plain", "Copies": "1"}}'
play preset.yml --check --diff -e "$draft" || fail "preset in check mode: $(cat "$work/out")"
expect_recap "preset in check mode" 1
grep -q '^+MediaType=Plain' "$work/out" || fail "preset in check mode: no diff: $(cat "$work/out")"
[[ $(presets) == *"No such file"*"No such file"* ]] || fail "preset in check mode wrote one: $(presets)"
play preset.yml -e "$draft" || fail "preset: $(cat "$work/out")"
expect_recap "preset" 1
preset_stamps=$(presets)
play preset.yml -e "$draft" || fail "preset again: $(cat "$work/out")"
expect_recap "preset again" 0
expect_eq "preset again wrote nothing" "$preset_stamps" "$(presets)"
expect_eq "a preset leaves the settings files" "$after" "$(stamps)"

# 5. Refusals, a missing printer, another capability file, reading.
play checks.yml || fail "refusals and reading: $(cat "$work/out")"
expect_recap "refusals and reading" 0
expect_eq "refusals wrote nothing" "$after" "$(stamps)"

# 6. Drift: a hand edit puts a value the capability file does not permit.
for n in "${hosts[@]}"; do
	sed -i 's/^MediaType=.*/MediaType=Bogus/' "$(settings "$n" Office)"
done
play drift.yml || fail "drift: $(cat "$work/out")"

# 7. Lab goes with its files; then again, which changes nothing.
play absent.yml --check || fail "removal in check mode: $(cat "$work/out")"
expect_recap "removal in check mode" 1
[ -d "$(root_of "${hosts[0]}")/opt/quorvel/Printers/Lab" ] || fail "removal in check mode removed Lab"
play absent.yml || fail "removal: $(cat "$work/out")"
expect_recap "removal" 1
for n in "${hosts[@]}"; do
	[ ! -e "$(root_of "$n")/opt/quorvel/Printers/Lab" ] || fail "h$n: Lab's folder stayed"
done
play absent.yml || fail "removal again: $(cat "$work/out")"
expect_recap "removal again" 0
echo "fleet: ${#hosts[@]} hosts over ssh: without the package, role, re-run, check and diff, set, preset, refusals, reading, drift, removal: as expected"
