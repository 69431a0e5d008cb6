#!/usr/bin/env bash
# The admin command in a chroot that builds an image, which has no /proc:
# the commands that need to know where it is installed ("add", "list",
# "remove") find the same folder /proc gives, whichever way it was run (by
# its path, a relative path, a link, or PATH).  A user's own defaults file
# that cannot be checked there is not taken for none: a change is refused
# rather than losing its keys.  A private mount namespace with an empty
# file system over /proc is such a chroot: root only.
# usage: no_proc.sh <admin command built with test roots>
#        <tool built with test roots> <source dir>
admin=$(realpath "$1") tool=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
[ "$(id -u)" -eq 0 ] || skip "hiding /proc needs root"
command -v unshare >/dev/null || skip "unshare (util-linux) is not installed"
! why=$(private_mounts_refused) || skip "hiding /proc needs a mount namespace: $why"
make_work

printer=Np$$
bin=$work/bin
instance=$bin/qzprintconf_$printer
sample=$source/sample/Printers/Sample/inf
inf=$QZ_TEST_ROOT/Printers/$printer/inf
defaults=$QZ_TEST_ROOT/defaults/$printer.0
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer" "$QZ_TEST_ROOT/tmp/lprng_${printer}_rcname" \
	"$defaults"
mkdir -p "$bin" "$inf" "$QZ_TEST_ROOT/tmp"
cp "$admin" "$bin/qzprintconf-admin"
cp "$tool" "$bin/qzprintconf"
ln -s "$bin/qzprintconf-admin" "$work/link"
# As an image build puts them: the files a user names for "add" cannot be
# checked without /proc, the printer's own can.
cp "$sample/qzSamplefunc" "$inf/qz${printer}func"
sed "s/^\[Sample\]/[$printer]/" "$sample/qzSamplerc" >"$inf/qz${printer}rc"

# no_proc <command>...: run in $work with nothing at /proc.
no_proc() {
	private_mounts sh -c '
		mount -t tmpfs none /proc && [ ! -e /proc/self ] || exit 3
		cd "$1" && shift && exec "$@"' sh "$work" "$@" >"$work/out" 2>"$work/err"
}

no_proc "$bin/qzprintconf-admin" add "$printer" || fail "add without /proc: $(cat "$work/out" "$work/err")"
expect_eq "the instance, beside the admin command" "$bin/qzprintconf" \
	"$(readlink -f "$instance")"
grep -qx "created $instance" "$work/out" || fail "add without /proc: $(cat "$work/out" "$work/err")"
with_proc=$("$bin/qzprintconf-admin" list) || fail "list with /proc"
for way in "$bin/qzprintconf-admin" bin/qzprintconf-admin ./link \
	"env PATH=$bin:/usr/bin:/bin qzprintconf-admin"; do
	# shellcheck disable=SC2086 # the PATH way is words
	no_proc $way list || fail "list without /proc, run as $way: $(cat "$work/out" "$work/err")"
	expect_eq "list without /proc, run as $way" "$with_proc" "$(cat "$work/out")"
done
"$bin/qzprintconf-admin" defaults "$printer" Copies=4 >/dev/null || fail "defaults with /proc"
kept=$(cat "$defaults")
! no_proc ./link defaults "$printer" MediaType=Thick ||
	fail "defaults without /proc took the file for none: $(cat "$defaults")"
grep -qF "cannot be checked without /proc mounted" "$work/out" "$work/err" ||
	fail "defaults without /proc: $(cat "$work/out" "$work/err")"
expect_eq "defaults without /proc: the file as it was" "$kept" "$(cat "$defaults")"
no_proc ./link remove "$printer" || fail "remove without /proc: $(cat "$work/out" "$work/err")"
[ ! -e "$instance" ] && [ ! -L "$instance" ] || fail "remove without /proc left the instance"
echo "no /proc: add, list (by path, relative path, link, PATH) and remove find their folder; defaults not lost"
