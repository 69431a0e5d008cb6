#!/usr/bin/env bash
# Builds the .deb, checks its metadata and contents, runs lintian when it is
# there, and installs, removes and purges it with dpkg in a private root,
# with printer instances present: removal leaves nothing dangling.
# usage: deb_test.sh <build dir> <source dir>
build=$1 source=$2
. "$source/tests/support/lib.sh"
make_work
command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null 2>&1) || fail "cpack failed"
deb=$(ls "$work"/out/qzprintconf_*.deb)

expect_eq Package qzprintconf "$(dpkg-deb -f "$deb" Package)"
expect_eq Version 1.0.0 "$(dpkg-deb -f "$deb" Version)"
expect_eq Section utils "$(dpkg-deb -f "$deb" Section)"
dpkg-deb -f "$deb" Depends | grep -q "libc6" || fail "no libc6 dependency"
contents=$(dpkg-deb -c "$deb" | awk '{print $2, $6}')
for file in ./usr/bin/qzprintconf ./usr/bin/qzprintconf-admin \
	./usr/share/man/man1/qzprintconf.1.gz ./usr/include/qzfiletool.h \
	./usr/share/bash-completion/completions/qzprintconf-admin \
	./usr/share/qzprintconf/ansible/library/qzprintconf_options.py \
	./usr/share/doc/qzprintconf/copyright; do
	grep -q " $file\$" <<<"$contents" || fail "not in the package: $file"
done
if grep -v "root/root" <<<"$contents" | grep -q .; then
	fail "files not owned by root"
fi

if command -v lintian >/dev/null; then
	findings=$(lintian --tag-display-limit 0 "$deb" 2>&1 |
		grep -E '^(E|W):' || true)
	[ -z "$findings" ] || fail "lintian: $findings"
else
	echo "lintian is not installed: package not linted"
fi

# dpkg with a root of its own: the machine's packages are not touched.  The
# maintainer scripts run outside a chroot, on DPKG_ROOT, as they are meant
# to.
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
dpkg_root() {  # quiet unless it fails
	local output
	output=$(dpkg --root="$root" --force-not-root --force-depends \
		--force-script-chrootless --log=/dev/null "$@" 2>&1) ||
		{ echo "$output" >&2; return 1; }
}
# instances: what "qzprintconf-admin add" leaves, and a foreign link
instances() {
	local bin=$root/usr/local/bin completions=$root/usr/local/share/bash-completion/completions
	mkdir -p "$bin" "$completions"
	ln -sfn /usr/bin/qzprintconf "$bin/qzprintconf_Office"
	ln -sfn /usr/share/bash-completion/completions/qzprintconf "$completions/qzprintconf_Office"
	ln -sfn /opt/elsewhere/tool "$bin/qzprintconf_Foreign"
}
for action in -r -P; do
	dpkg_root -i "$deb" || fail "dpkg -i failed"
	[ -x "$root/usr/bin/qzprintconf" ] || fail "tool not installed by dpkg"
	expect_eq "installed tool" "No printer!" "$("$root/usr/bin/qzprintconf" || true)"
	instances
	dpkg_root "$action" qzprintconf || fail "dpkg $action failed"
	left=$(find "$root/usr" ! -type d ! -name qzprintconf_Foreign 2>/dev/null || true)
	[ -z "$left" ] || fail "left after dpkg $action: $left"
	[ -L "$root/usr/local/bin/qzprintconf_Foreign" ] ||
		fail "dpkg $action removed a link that is not the package's"
done
echo "package: ok (removed and purged with instances present)"
