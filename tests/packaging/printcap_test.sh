#!/usr/bin/env bash
# LPRng's checkpc takes the entry "qzprintconf-admin printcap" prints
# without a word, once "checkpc -f" has made its spool folder and the
# output file is made as the entry's comment says; with --device too, and
# with a preset's queue ("printcap PRINTER/PRESET") beside it.
# checkpc reads /etc/lprng/lpd.conf and makes spool folders under
# /var/spool: both are the test's own, bound over the system's in a private
# mount namespace, so nothing of the machine's configuration changes; the
# admin command reads the same lpd.conf.
# usage: printcap_test.sh <tool> <admin> <filter> <source dir>   (built with
#        test roots)
tool=$(realpath "$1") admin=$(realpath "$2") filter=$(realpath "$3") source=$(realpath "$4")
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }

if [ "${QZ_PRINTCAP_INSIDE:-}" != 1 ]; then
	[ "$(id -u)" -eq 0 ] || skip "needs root to bind LPRng's files in a mount namespace"
	command -v checkpc >/dev/null || skip "LPRng is not installed (scripts/deps.sh installs it)"
	[ -f /etc/lprng/lpd.conf ] || skip "LPRng has no /etc/lprng/lpd.conf"
	[ -d /var/spool ] || fail "no /var/spool to bind over"
	! why=$(private_mounts_refused) || skip "checkpc's own lpd.conf needs a mount namespace: $why"
	QZ_PRINTCAP_INSIDE=1 exec "$BASH" "$private_mounts_script" "$BASH" "$0" "$@"
fi

# What checkpc reads as lpd's user (the printcap, the filter) lies under
# /tmp, where that user can reach it from a checkout in a closed folder.
work=$(mktemp -d /tmp/qzprintcap.XXXXXX)
chmod 755 "$work"
at_exit rm -rf "$work"
printer=Pc$$
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer" "$QZ_TEST_ROOT/tmp/lprng_${printer}_rcname"
# Installed as a package lays them out: the filter in libexec beside bin.
mkdir -p "$work/bin" "$work/libexec/qzprintconf" "$work/spool"
cp "$tool" "$work/bin/qzprintconf"
cp "$admin" "$work/bin/qzprintconf-admin"
cp "$filter" "$work/libexec/qzprintconf/qz-lprng-filter"
sample=$source/sample/Printers/Sample/inf
"$work/bin/qzprintconf-admin" add "$printer" "$sample/qzSamplefunc" "$sample/qzSamplerc" \
	>/dev/null 2>&1 || fail "admin add"

cat > "$work/lpd.conf" <<CONF
printcap_path=$work/printcap
lpd_printcap_path=$work/printcap
lpd_listen_port=off
unix_socket_path=$work/lpd.sock
lockfile=$work/lpd.lock
CONF
mount --bind "$work/lpd.conf" /etc/lprng/lpd.conf
# The admin built with test roots reads the lpd configuration beside them
# (whom lpd runs as): here, the one checkpc reads.
[ -e "$QZ_TEST_ROOT/lpd.conf" ] || : > "$QZ_TEST_ROOT/lpd.conf"
mount --bind "$work/lpd.conf" "$QZ_TEST_ROOT/lpd.conf"
mount --bind "$work/spool" /var/spool

# checked <what>: checkpc on the printcap says nothing.
checked() {
	local said
	said=$(timeout 60 checkpc 2>&1) || fail "$1: checkpc failed: $said"
	expect_eq "$1: what checkpc says" "" "$said"
}

"$work/bin/qzprintconf-admin" printcap "$printer" > "$work/printcap" ||
	fail "printcap $printer"
grep -qx "  :if=$work/libexec/qzprintconf/qz-lprng-filter" "$work/printcap" ||
	fail "the entry does not name the installed filter: $(cat "$work/printcap")"
timeout 60 checkpc -f >/dev/null 2>&1 || fail "checkpc -f failed"
[ -d "/var/spool/lpd/$printer" ] || fail "checkpc -f made no spool folder"
# What is left to do, as the entry's comment says it.
todo=$(sed -n 's/^# After checkpc -f: //p' "$work/printcap")
[ -n "$todo" ] || fail "the entry says nothing about its output file: $(cat "$work/printcap")"
bash -c "$todo" || fail "the entry's own instruction failed: $todo"
checked "to a file"
# check agrees: the queue is ready.
said=$("$work/bin/qzprintconf-admin" check "$printer" --printcap "$work/printcap" 2>&1) ||
	fail "check: $said"
grep -qx "$printer: its queue in $work/printcap is ready" <<<"$said" || fail "check: $said"

"$work/bin/qzprintconf-admin" printcap "$printer" --device /dev/null > "$work/printcap" ||
	fail "printcap $printer --device"
checked "to a device"

# A preset's queue beside it: checkpc -f makes its spool folder, and then
# takes the entry without a word.
"$work/bin/qzprintconf-admin" printcap "$printer/draft" >> "$work/printcap" ||
	fail "printcap $printer/draft"
timeout 60 checkpc -f >/dev/null 2>&1 || fail "checkpc -f failed"
[ -d "/var/spool/lpd/${printer}_draft" ] || fail "checkpc -f made no spool folder for ${printer}_draft"
checked "a preset's queue"
echo "printcap: ok"
