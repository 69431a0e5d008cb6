# Shared by the tests whose files another user must reach (the print
# daemon, a user who is not root): the roots of the "sharedroots" build,
# under /tmp, and a work folder of the test's own there, which goes away
# with the test.  Needs: QZ_SHARED_ROOT (set by CTest), lib.sh.
# Sets: shared_printers, shared_tmp, shared_instances, work.
[ -n "${QZ_SHARED_ROOT:-}" ] || fail "QZ_SHARED_ROOT is not set"
shared_printers=$QZ_SHARED_ROOT/Printers
shared_tmp=$QZ_SHARED_ROOT/tmp
shared_instances=$QZ_SHARED_ROOT/local/bin
mkdir -p "$shared_printers" "$shared_tmp" "$shared_instances"
chmod 755 "$QZ_SHARED_ROOT" "$shared_printers" "$QZ_SHARED_ROOT/local" "$shared_instances"
chmod 1777 "$shared_tmp"
work=$(mktemp -d "$QZ_SHARED_ROOT/work.XXXXXX")
chmod 755 "$work"
at_exit rm -rf "$work"
