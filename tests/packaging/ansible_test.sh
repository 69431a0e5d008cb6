#!/usr/bin/env bash
# The Ansible module against this host (connection local), as a fleet's
# playbook would run it: the first run reports changed and writes, the
# second reports ok and writes nothing, check mode writes nothing, and a
# refused value fails with the admin command's message.
# usage: ansible_test.sh <admin command built with test roots> <source dir>
admin=$(realpath "$1") source=$(realpath "$2")
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
command -v ansible-playbook >/dev/null ||
	skip "ansible-core is not installed (scripts/deps.sh installs it)"
make_work
printer=Ans$$
inf=$QZ_TEST_ROOT/Printers/$printer/inf
rc=$inf/qz${printer}rc
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer" "$QZ_TEST_ROOT/tmp/lprng_${printer}_rcname"
mkdir -p "$inf" "$QZ_TEST_ROOT/tmp"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$inf/qz${printer}func"
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$rc"

# Ansible's own Python, never a Python of the user's PATH; it wants a
# UTF-8 locale, which C.UTF-8 always is.
interpreter=$(head -n 1 "$(command -v ansible-playbook)" | sed 's/^#! *//; s/ .*//')
printf 'localhost ansible_connection=local ansible_python_interpreter=%s\n' \
	"$interpreter" > "$work/hosts"
playbook() {  # <file> <options yaml> [ansible-playbook flags]
	local file=$1 options=$2
	shift 2
	cat > "$work/$file" <<YAML
- hosts: localhost
  gather_facts: false
  tasks:
    - qzprintconf_options:
        printer: $printer
        admin: $admin
        options: $options
YAML
	LC_ALL=C.UTF-8 ANSIBLE_LIBRARY=$source/examples/ansible/library ANSIBLE_NOCOLOR=1 \
	ANSIBLE_LOCAL_TEMP=$work/ansible-tmp ANSIBLE_REMOTE_TEMP=$work/ansible-tmp \
	ANSIBLE_HOME=$work/ansible-home ANSIBLE_RETRY_FILES_ENABLED=0 \
		timeout 120 ansible-playbook -i "$work/hosts" "$work/$file" "$@" >"$work/out" 2>&1
}
recap() { grep -E '^localhost +:' "$work/out" | tr -s ' '; }
stamp() { stat -c '%i %Y.%y' "$rc"; }

before=$(stamp)
playbook check.yml '{MediaType: Thick, Copies: 3}' --check --diff || fail "check mode: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "check mode did not report a change: $(cat "$work/out")"
grep -q '^+MediaType=Thick' "$work/out" || fail "check mode shows no diff: $(cat "$work/out")"
expect_eq "check mode wrote nothing" "$before" "$(stamp)"

playbook set.yml '{MediaType: Thick, Copies: 3}' || fail "first run: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "first run did not report changed: $(cat "$work/out")"
grep -qx 'MediaType=Thick' "$rc" && grep -qx 'Copies=3' "$rc" || fail "first run did not set the options"
after=$(stamp)

playbook set.yml '{MediaType: Thick, Copies: 3}' || fail "second run: $(cat "$work/out")"
recap | grep -q 'changed=0' || fail "second run reported a change: $(cat "$work/out")"
expect_eq "second run wrote nothing" "$after" "$(stamp)"

! playbook refused.yml '{MediaType: Thicker}' || fail "a refused value did not fail"
grep -q "MediaType: 'Thicker' is not permitted; permitted: Plain Thin Thick Recycled Env Label Glossy" "$work/out" ||
	fail "the failure does not carry the admin command's message: $(cat "$work/out")"
expect_eq "refused run wrote nothing" "$after" "$(stamp)"
echo "ansible: check mode, changed, ok, refused: as expected"
