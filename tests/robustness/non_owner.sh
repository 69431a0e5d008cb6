#!/usr/bin/env bash
# A user who is not root and does not own the settings file:
#   1. the folder is theirs, the settings file root's and read-only to them
#      (protected hard links forbid them the backup link): the option is
#      set all the same, since the rename alone keeps the previous file at
#      the path until the new one is complete;
#   2. the folder is root's and not writable to them: the run ends with
#      status 1 and a message that names the settings file, which is
#      unchanged.
# The tool here is built with its roots under /tmp, so that the user can
# reach them from any checkout; it runs as the user through setpriv.
# usage: non_owner.sh <tool built with shared roots> <its admin command> <source dir>
tool=$(realpath "$1") admin=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/packaging/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
[ "$(id -u)" -eq 0 ] || skip "needs root to run the tool as another user"
command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
. "$source/tests/packaging/shared_root.sh"

user=65534
printer=N$$
inf=$shared_printers/$printer/inf
rc=$inf/qz${printer}rc
at_exit rm -rf "$shared_printers/$printer" "$shared_tmp/lprng_${printer}_rcname"
mkdir -p "$inf" "$work/bin"
chmod -R 755 "$shared_printers/$printer"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$inf/qz${printer}func"
cp "$tool" "$work/bin/qzprintconf_$printer"
as_user() { setpriv --reuid=$user --regid=$user --clear-groups -- "$@"; }

# 1. The user's folder, root's read-only settings file.
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$rc"
chmod 444 "$rc"
chown "$user:$user" "$inf"
status=0
as_user "$work/bin/qzprintconf_$printer" -md Thick 2>"$work/err" || status=$?
expect_eq "user's folder: status ($(cat "$work/err"))" 0 "$status"
grep -qx 'MediaType=Thick' "$rc" || fail "user's folder: the option was not set"
expect_eq "user's folder: owner of the new file" "$user" "$(stat -c %u "$rc")"
expect_eq "user's folder: files beside it" "qz${printer}func qz${printer}rc" "$(ls "$inf" | xargs)"
echo "non-owner: set an option in their own folder (protected_hardlinks=$(cat /proc/sys/fs/protected_hardlinks 2>/dev/null || echo ?))"

# 2. Root's folder, a settings file everybody may write.
chown root:root "$inf"
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$rc"
chmod 666 "$rc"
before=$(cat "$rc")
status=0
as_user "$work/bin/qzprintconf_$printer" -md Thick 2>"$work/err" || status=$?
expect_eq "root's folder: status" 1 "$status"
expect_eq "root's folder: message" "Error: $rc.old :cannot open file !!" "$(cat "$work/err")"
expect_eq "root's folder: settings file" "$before" "$(cat "$rc")"
echo "non-owner: refused in a folder they cannot write, file unchanged"
