#!/usr/bin/env bash
# Builds the .deb, checks its metadata, contents and hardening, runs lintian
# when it is there, and installs, removes and purges it with dpkg in a
# private root, with printer instances present: removal leaves nothing
# dangling; the own-defaults folder keeps an owner and mode set with
# dpkg-statoverride.
# usage: deb_test.sh <build dir> <source dir>
build=$1 source=$2
. "$source/tests/support/lib.sh"
make_work
command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"

output=$(cd "$build" && cpack -G DEB -B "$work/out" 2>&1) || fail "cpack failed: $output"
deb=$(ls "$work"/out/qzprintconf_*.deb)

expect_eq Package qzprintconf "$(dpkg-deb -f "$deb" Package)"
expect_eq Version 1.0.0 "$(dpkg-deb -f "$deb" Version)"
expect_eq Section utils "$(dpkg-deb -f "$deb" Section)"
# Depends: names, with a version, the package of every shared library that
# a program in the package loads.
depends=$(dpkg-deb -f "$deb" Depends)
depends_on() {  # <package>: Depends: names it with a lower bound
	local entry entries
	IFS=, read -ra entries <<<"$depends"
	for entry in "${entries[@]}"; do
		[[ ${entry# } == "$1 (>= "*")" ]] && return 0
	done
	return 1
}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
dpkg-deb -x "$deb" "$work/unpacked"
for program in "$work"/unpacked/usr/bin/*; do
	for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
		owner=$(dpkg -S "*/$multiarch/$library" 2>/dev/null | sed -n '1s/:.*//p' || true)
		[ -n "$owner" ] || fail "no package holds $library, which ${program##*/} loads"
		depends_on "$owner" ||
			fail "Depends: [$depends] does not name $owner (for $library of ${program##*/})"
	done
done
# Hardened as Debian's build flags harden a package: every program and
# library calls the stack protector's check and binds now with its
# relocations read-only, and on x86-64 has control-flow protection.  That
# marks the file for indirect branch tracking and shadow stacks only where
# every object linked in has it, the C library's start-up files included;
# where those are not marked (Debian 12), the code itself shows it: an
# endbr64 at the start of each function that may be reached indirectly,
# hundreds of them, where the start-up files bring two.
amd64=
if [ "$(dpkg-architecture -qDEB_HOST_ARCH)" = amd64 ]; then
	amd64=endbr64
	! grep -q 'x86 feature: IBT, SHSTK' <<<"$(readelf -W -n "$(g++ -print-file-name=crt1.o)")" ||
		amd64=note
fi
elves=0
while IFS= read -r -d '' file; do
	# Programs and shared libraries; not an archive's objects.
	kind=$(readelf -h "$file" 2>/dev/null | sed -n 's/^ *Type: *\([A-Z]*\) .*/\1/p' || true)
	[ "$kind" = EXEC ] || [ "$kind" = DYN ] || continue
	elves=$((elves + 1))
	name=${file#"$work/unpacked"}
	# Read whole, so that grep -q never cuts readelf short.
	symbols=$(readelf -W --dyn-syms "$file") dynamic=$(readelf -W -d "$file")
	grep -q ' UND __stack_chk_fail\b' <<<"$symbols" ||
		fail "$name: no stack protector (__stack_chk_fail is not referenced)"
	grep -Eq '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags:.* NOW\b' <<<"$dynamic" ||
		fail "$name: not bound now"
	grep -q GNU_RELRO <<<"$(readelf -W -l "$file")" || fail "$name: no read-only relocations"
	if [ "$amd64" = note ]; then
		notes=$(readelf -W -n "$file")
		grep -q 'x86 feature: IBT, SHSTK' <<<"$notes" ||
			fail "$name: not marked for IBT and SHSTK: $notes"
	elif [ "$amd64" = endbr64 ]; then
		branches=$(objdump -d --no-show-raw-insn "$file" | grep -c endbr64 || true)
		[ "$branches" -ge 20 ] ||
			fail "$name: no control-flow protection ($branches endbr64)"
	fi
done < <(find "$work/unpacked" -type f -print0)
[ "$elves" -ge 3 ] || fail "only $elves programs and libraries found to check for hardening"
# Without the tools that find those libraries cpack refuses, rather than
# build a package with no Depends: (each tool hidden in a mount namespace of
# its own, as if it were not installed).
no_namespace=$(private_mounts_refused) || no_namespace=
for tool in dpkg-shlibdeps file; do
	if [ -n "$no_namespace" ]; then
		[ "${CI:-}" != true ] || fail "cpack without $tool: $no_namespace"
		echo "cpack without $tool: not checked ($no_namespace)"
		continue
	fi
	status=0
	output=$(cd "$build" && timeout 120 "$BASH" "$private_mounts_script" sh -c \
		'mount --bind /dev/null "$(command -v "$1")" && cpack -G DEB -B "$2"' \
		sh "$tool" "$work/without-$tool" 2>&1) || status=$?
	[ "$status" -ne 0 ] || fail "cpack without $tool succeeded"
	grep -q "not found: $tool" <<<"$(tr -s ' \n' '  ' <<<"$output")" ||
		fail "cpack without $tool: $output"
	! ls "$work/without-$tool"/*.deb >/dev/null 2>&1 || fail "cpack without $tool left a package"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $2, $6}')
for file in ./usr/bin/qzprintconf ./usr/bin/qzprintconf-admin \
	./usr/share/man/man1/qzprintconf.1.gz ./usr/include/qzfiletool.h \
	./usr/share/bash-completion/completions/qzprintconf-admin \
	./usr/share/ansible/collections/ansible_collections/qzprint/printconf/plugins/modules/printer_options.py \
	./usr/share/doc/qzprintconf/copyright ./usr/share/doc/qzprintconf/README.md \
	./usr/share/doc/qzprintconf/docs/users.md; do
	grep -q " $file\$" <<<"$contents" || fail "not in the package: $file"
done
# The collection's tarball, built where the build had ansible-galaxy.
if command -v ansible-galaxy >/dev/null; then
	grep -q " ./usr/share/qzprintconf/ansible/qzprint-printconf-1.0.0.tar.gz\$" <<<"$contents" ||
		fail "not in the package: the Ansible collection's tarball"
fi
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
dpkg_root() {  # quiet unless it fails; what it said in $dpkg_said
	dpkg_said=$(dpkg --root="$root" --force-not-root --force-depends \
		--force-script-chrootless --log=/dev/null "$@" 2>&1) ||
		{ echo "$dpkg_said" >&2; return 1; }
}
# instances: what "qzprintconf-admin add" leaves, and a foreign link
# Links under /usr/local as "qzprintconf-admin add" makes them and as an
# administrator may have written them by hand: folder, name, target, and
# whether removing the package removes it (only links that lead into the
# package's own files go; "-" is a regular file).
completions=share/bash-completion/completions
links=(
	"bin qzprintconf_Office /usr/bin/qzprintconf go"
	"bin qzprintconf_Relative ../../bin/qzprintconf go"
	"bin qzprintconf_Dots /usr/local/../bin/qzprintconf go"
	"$completions qzprintconf_Office /usr/bin/../$completions/qzprintconf go"
	"$completions qzprintconf_Plain /usr/$completions/qzprintconf go"
	"$completions qzprintconf_Relative ../../../../$completions/qzprintconf go"
	"$completions qzprintconf_Admin /usr/$completions/qzprintconf-admin go"
	"bin qzprintconf_Foreign /opt/elsewhere/tool stays"
	"bin qzprintconf_Admin /usr/bin/qzprintconf-admin go"
	"bin qzprintconf_Near /usr/bin/qzprintconfig stays"
	"bin qzprintconf_Local - stays"
	"$completions qzprintconf_Other /usr/$completions/other-tool stays"
	"$completions qzprintconf_Home /root/qzprintconf stays"
)
instances() {
	local row folder name target fate
	for row in "${links[@]}"; do
		read -r folder name target fate <<<"$row"
		mkdir -p "$root/usr/local/$folder"
		if [ "$target" = - ]; then
			echo "#!/bin/sh" >"$root/usr/local/$folder/$name"
		else
			ln -sfn "$target" "$root/usr/local/$folder/$name"
		fi
	done
}
staying=$(for row in "${links[@]}"; do
	read -r folder name target fate <<<"$row"
	[ "$fate" = go ] || echo "$root/usr/local/$folder/$name"
done | sort)
# The own-defaults folder: made root's with mode 1733 and put right on each
# configure, unless the administrator set its owner and mode with
# dpkg-statoverride: then they stay, also when the folder has to be made.
defaults=/var/lib/qzprintconf/defaults
access_of() { stat -c '%U:%G %a' "$root$defaults"; }
statoverride() { timeout 60 dpkg-statoverride --root="$root" --force-not-root "$@"; }
dpkg_root -i "$deb" || fail "dpkg -i failed"
expect_eq "the defaults folder" "root:root 1733" "$(access_of)"
chmod 0777 "$root$defaults"
dpkg_root -i "$deb" || fail "dpkg -i again failed"
expect_eq "the defaults folder put right" "root:root 1733" "$(access_of)"
statoverride --add root root 0710 "$defaults" || fail "dpkg-statoverride --add failed"
chmod 0710 "$root$defaults"
dpkg_root -i "$deb" || fail "dpkg -i with an override failed"
expect_eq "the defaults folder under an override" "root:root 710" "$(access_of)"
rmdir "$root$defaults"
dpkg_root -i "$deb" || fail "dpkg -i with an override, no folder, failed"
expect_eq "the defaults folder made under an override" "root:root 710" "$(access_of)"
statoverride --remove "$defaults" || fail "dpkg-statoverride --remove failed"
dpkg_root -i "$deb" || fail "dpkg -i without the override failed"
expect_eq "the defaults folder after the override" "root:root 1733" "$(access_of)"

# What the administrators' page says removing (-r) and purging (-P) the
# package do to what qzprintconf-admin and the queue made: its table's rows,
# each "path fate-on-r fate-on-P", a path per code span of the Where column.
fates=$(grep -E '^\|.*\| (go|stay) \| (go|stay) \|$' "$source/docs/admins.md" |
	while IFS='|' read -r _ _ where on_r on_p _; do
		for path in $(grep -o '`/[^`]*`' <<<"$where" | tr -d '`'); do
			echo "$path" "${on_r// /}" "${on_p// /}"
		done
	done)
[ -n "$fates" ] || fail "docs/admins.md: no table of what removing the package leaves"
# sample <path>: makes at the page's path (a "*" being Office) what
# "qzprintconf-admin" or the queue would have made there.
known_paths='/usr/local/bin/qzprintconf_*
/usr/local/share/bash-completion/completions/qzprintconf_*
/var/lib/qzprintconf/
/opt/quorvel/Printers/
/var/tmp/lprng_*_rcname
/etc/printcap
/etc/lprng/printcap
/etc/lprng/lpd.conf
/var/spool/lpd/'
expect_eq "the paths the page's table names" "$(sort <<<"$known_paths")" \
	"$(cut -d' ' -f1 <<<"$fates" | sort)"
sample() {
	local at=$root${1//\*/Office}
	mkdir -p "${at%/*}"
	case $1 in
	/usr/local/bin/*) ln -sfn /usr/bin/qzprintconf "$at" ;;
	/usr/local/share/*) ln -sfn /usr/$completions/qzprintconf "$at" ;;
	/var/lib/qzprintconf/) echo MediaType=Thin >"$at/defaults/Office.1000" ;;
	/opt/*) mkdir -p "$at/Office/inf" && echo "[Office]" >"$at/Office/inf/qzOfficerc" ;;
	/var/spool/lpd/) mkdir -p "$at/Office" && : >"$at/Office/status" ;;
	/etc/printcap | /etc/lprng/printcap) ;;  # made below, with the entry
	*) echo "# made by the test" >"$at" ;;
	esac
}

for action in -r -P; do
	dpkg_root -i "$deb" || fail "dpkg -i failed"
	[ -x "$root/usr/bin/qzprintconf" ] || fail "tool not installed by dpkg"
	expect_eq "installed tool" "No printer!" "$("$root/usr/bin/qzprintconf" || true)"
	instances
	while read -r path _; do sample "$path"; done <<<"$fates"
	# A queue that still runs the filter is named, once, though the two
	# printcap paths lead to the one file (an absolute link, read inside
	# the root; a relative one the other way); the removal goes on.
	mkdir -p "$root/etc/lprng"
	if [ "$action" = -r ]; then
		printcap=$root/etc/printcap
		ln -sfn /etc/printcap "$root/etc/lprng/printcap"
	else
		printcap=$root/etc/lprng/printcap
		ln -sfn lprng/printcap "$root/etc/printcap"
	fi
	printf '%s\n' "# queues" "Office|office:sd=/var/spool/lpd/Office" \
		"  :if=/usr/libexec/qzprintconf/qz-lprng-filter" "Own:if=/usr/bin/own" \
		>"$printcap"
	dpkg_root "$action" qzprintconf || fail "dpkg $action failed"
	expect_eq "dpkg $action: the queues named" "qzprintconf: /etc/printcap still has queues \
that run its print filter: Office (line 2).  Their jobs are aborted until their entries \
are removed or changed." "$(grep '^qzprintconf:' <<<"$dpkg_said")"
	column=$([ "$action" = -r ] && echo 2 || echo 3)
	while read -r path; do
		fate=$(awk -v path="$path" -v column="$column" '$1 == path { print $column }' <<<"$fates")
		at=$root${path//\*/Office}
		if [ -e "$at" ] || [ -L "$at" ]; then there=stay; else there=go; fi
		expect_eq "dpkg $action: $path (docs/admins.md)" "$fate" "$there"
	done < <(cut -d' ' -f1 <<<"$fates")
	rm -r "${root:?}/etc" "$root/opt" "$root/var/tmp" "$root/var/spool"
	left=$(find "$root/usr" ! -type d 2>/dev/null | sort || true)
	expect_eq "left after dpkg $action" "$staying" "$left"
done
echo "package: ok (removed and purged with instances present)"
