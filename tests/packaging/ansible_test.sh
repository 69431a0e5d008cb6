#!/usr/bin/env bash
# The Ansible collection as an administrator meets it: built with
# ansible-galaxy and installed from its tarball, its modules pass Ansible's
# module validator and ansible-doc, and a playbook runs printer_options
# against this host
# (connection local): check and diff mode writes nothing, a run reports
# changed and writes, the same run again reports ok and writes nothing,
# also with its keys and words in another case, YAML booleans and yes/no
# strings mean ON and OFF, refused values and a missing printer fail
# with what is wrong, a hand-edited settings file is repaired (its diff the
# lines it really held) or with repair: false refused, and check mode
# fails as the real run does where the user may not write the printer's
# folder, or (the printer module) is not root; a preset is set, read, has
# a key taken out and goes, as options do.
# usage: ansible_test.sh <admin command, test roots> <tool, test roots>
#        <admin command, shared roots> <tool, shared roots> <source dir>
admin=$(realpath "$1") tool=$(realpath "$2")
shared_admin=$(realpath "$3") shared_tool=$(realpath "$4") source=$(realpath "$5")
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
for program in ansible-galaxy ansible-doc ansible-playbook; do
	command -v $program >/dev/null ||
		skip "ansible-core is not installed (scripts/deps.sh installs it)"
done
# Ansible's own Python, never a Python of the user's PATH.
interpreter=$(head -n 1 "$(command -v ansible-playbook)" | sed 's/^#! *//; s/ .*//')
validator=$(timeout 60 "$interpreter" -c 'import ansible_test, os
print(os.path.join(os.path.dirname(ansible_test.__file__),
	"_util/controller/sanity/validate-modules"))' 2>/dev/null) ||
	skip "Ansible's module validator (ansible_test) is not installed"
timeout 60 "$interpreter" -c 'import voluptuous' 2>/dev/null ||
	skip "python3-voluptuous, which the module validator needs, is not installed"
# Ansible's workers share locks that Python keeps in /dev/shm, for each
# user who runs a playbook here (root, and another user below).  A chroot
# that bound /dev alone has one only root may write there, and Ansible then
# stops with "lack of access to /dev/shm".
shm_lock='import multiprocessing; multiprocessing.Lock()'
shm_needed="needs /dev/shm mounted, writable by every user (mount -t tmpfs -o mode=1777 tmpfs /dev/shm): Ansible's workers share locks there"
(cd / && timeout 60 "$interpreter" -c "$shm_lock") 2>/dev/null || fail "$shm_needed"
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
	(cd / && timeout 60 setpriv --reuid=65534 --regid=65534 --clear-groups -- \
		"$interpreter" -c "$shm_lock") 2>/dev/null || fail "$shm_needed (user 65534 cannot use it)"
fi
# Everything another user must reach lives under the shared roots.
. "$source/tests/support/shared_root.sh"
collection=$source/packaging/ansible_collection

# Ansible keeps its state and temporary files in the runner's folder; it
# wants a UTF-8 locale, which C.UTF-8 always is.  The runs are this user's
# until section 5 names another.
runner=()
ansible_env() {  # <home> <command>...
	local home=$1
	shift
	"${runner[@]}" env LC_ALL=C.UTF-8 HOME="$home" ANSIBLE_HOME="$home/.ansible" \
		ANSIBLE_LOCAL_TEMP="$home/tmp" ANSIBLE_REMOTE_TEMP="$home/tmp" \
		ANSIBLE_COLLECTIONS_PATH="$work/collections" ANSIBLE_NOCOLOR=1 \
		ANSIBLE_RETRY_FILES_ENABLED=0 "$@"
}
mkdir -p "$work/home"

# 1. Build the tarball and install it, as a controller without the package
#    would.
ansible_env "$work/home" timeout 120 ansible-galaxy collection build "$collection" \
	--output-path "$work/dist" >"$work/out" 2>&1 || fail "collection build: $(cat "$work/out")"
version=$(sed -n 's/^version: *//p' "$collection/galaxy.yml")
tarball=$work/dist/qzprint-printconf-$version.tar.gz
[ -f "$tarball" ] || fail "no $tarball: $(cat "$work/out")"
ansible_env "$work/home" timeout 120 ansible-galaxy collection install --offline \
	-p "$work/collections" "$tarball" >"$work/out" 2>&1 ||
	fail "collection install: $(cat "$work/out")"
installed=$work/collections/ansible_collections/qzprint/printconf
[ -f "$installed/MANIFEST.json" ] || fail "not installed from the tarball: $(cat "$work/out")"
chmod -R a+rX "$work/collections"
# The package installs the collection under /usr/share/ansible/collections:
# Ansible must look there without being told.
env -u ANSIBLE_COLLECTIONS_PATH -u ANSIBLE_COLLECTIONS_PATHS HOME="$work/home" \
	ANSIBLE_HOME="$work/home/.ansible" timeout 60 ansible-config dump 2>&1 |
	grep -E '^COLLECTIONS_PATHS' | grep -q "'/usr/share/ansible/collections'" ||
	fail "/usr/share/ansible/collections is not on Ansible's default collections path"

# 1b. ansible-lint, offline with its default rules, passes the shipped
#     example, the playbooks of the fleet docs and of the collection's
#     README, every module's EXAMPLES (as the tasks of one play), the role
#     and the collection's root (galaxy.yml among it).
if command -v ansible-lint >/dev/null; then
	mkdir -p "$work/lint"
	timeout 60 "$interpreter" - "$work/lint" "$source/docs/fleets.md" "$collection/README.md" \
		"$collection"/plugins/modules/*.py <<'PY' || fail "no playbooks to lint"
import ast, os, re, sys
count = 0
for path in sys.argv[2:]:
    text = open(path).read()
    if path.endswith('.md'):
        blocks = [b for b in re.findall(r'^```yaml\n(.*?)^```', text, re.M | re.S)
                  if re.search(r'^  hosts:', b, re.M)]
    else:
        blocks = []
        for node in ast.parse(text).body:
            if isinstance(node, ast.Assign) and getattr(node.targets[0], 'id', '') == 'EXAMPLES':
                tasks = node.value.value.strip('\n').splitlines()
                blocks.append('- name: Examples\n  hosts: all\n  tasks:\n%s\n'
                              % '\n'.join('    ' + line if line else line for line in tasks))
    for block in blocks:
        count += 1
        name = '%02d-%s.yml' % (count, os.path.basename(path).split('.')[0])
        with open(os.path.join(sys.argv[1], name), 'w') as out:
            out.write('---\n' + block)
sys.exit(0 if count else 1)
PY
	cp "$source"/examples/ansible/*.yml "$work/lint/"
	(cd "$work" && ansible_env "$work/home" timeout 300 ansible-lint --offline --nocolor \
		lint/*.yml "$installed/roles/print_host") >"$work/out" 2>&1 ||
		fail "ansible-lint: $(cat "$work/out")"
	# The collection's root as its source holds it (galaxy.yml and all),
	# from a copy, so that the source tree stays as it is.
	cp -r "$collection" "$work/collection-root"
	(cd "$work/collection-root" && ansible_env "$work/home" timeout 300 ansible-lint \
		--offline --nocolor) >"$work/out" 2>&1 ||
		fail "ansible-lint on the collection's root: $(cat "$work/out")"
	echo "ansible-lint: $(ls "$work/lint" | wc -l) playbooks, the role and the collection's root pass"
else
	[ "${CI:-}" != true ] || fail "ansible-lint is not installed (scripts/deps.sh test installs it)"
	echo "ansible-lint is not installed: playbooks not linted"
fi

# 2. Ansible's module validator, run the way its sanity test runs it on a
#    collection, on every module; the only findings allowed are those the
#    collection's ignore file for this ansible-core lists, and each of those
#    must still be found.  "--arg" is the validator's check of the module's
#    arguments against its documentation, by the unique prefix its option
#    parser takes.
modules=()
for file in "$installed"/plugins/modules/*.py; do modules+=("plugins/modules/${file##*/}"); done
(cd "$installed" && ansible_env "$work/home" env PYTHONPATH="$validator" \
	PYTHONDONTWRITEBYTECODE=1 timeout 120 "$interpreter" "$validator/validate.py" \
	--format json --arg --collection ansible_collections/qzprint/printconf \
	--collection-version "$version" "${modules[@]}" \
	>"$work/validate.json" 2>"$work/validate.err") || [ $? -eq 3 ] ||
	fail "the module validator did not run: $(cat "$work/validate.err")"
core=$(timeout 60 "$interpreter" -c 'from ansible import __version__ as v
print(".".join(v.split(".")[:2]))')
ignores=$installed/tests/sanity/ignore-$core.txt
if [ ! -f "$ignores" ]; then
	# A newer ansible-core than the collection names: its newest list.
	ignores=$(ls "$installed"/tests/sanity/ignore-*.txt | sort -V | tail -n 1)
	echo "ansible-core $core: no ignore file of its own, using $(basename "$ignores")"
fi
timeout 60 "$interpreter" - "$work/validate.json" "$ignores" "${modules[@]}" <<'PY' || fail "module validator"
import json, re, sys
report = json.load(open(sys.argv[1]))
found = {}
for path, entry in report.items():
    for error in entry["errors"]:
        found[(path, error["code"])] = error["msg"]
problems = ["%s: not validated" % path for path in sys.argv[3:] if path not in report]
allowed = set()
for line in open(sys.argv[2]):
    path, test = re.sub(r" *#.*$", "", line.rstrip("\n")).split(" ")
    if test.startswith("validate-modules:"):
        allowed.add((path, test.split(":", 1)[1]))
problems += ["%s: %s %s" % (path, code, msg)
             for (path, code), msg in sorted(found.items())
             if (path, code) not in allowed]
problems += ["%s: %s is ignored but no longer found" % finding
             for finding in sorted(allowed - set(found))]
for problem in problems:
    print("validator: " + problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

# 3. ansible-doc reads every module's documentation, with what the
#    validator does not insist on: check mode supported in full, the
#    version it came with, where to look next, the failure returns, and
#    examples by the fully qualified name with a loop, a register and check
#    mode among them; and the role's options (its meta/argument_specs.yml).
for file in "${modules[@]}"; do
	name=qzprint.printconf.$(basename "$file" .py)
	ansible_env "$work/home" timeout 120 ansible-doc "$name" >"$work/out" 2>&1 ||
		fail "ansible-doc $name: $(cat "$work/out")"
	ansible_env "$work/home" timeout 120 ansible-doc --json "$name" >"$work/doc.json" 2>"$work/out" ||
		fail "ansible-doc --json $name: $(cat "$work/out")"
	timeout 60 "$interpreter" - "$work/doc.json" "$name" <<'PY' || fail "ansible-doc: $name: documentation incomplete"
import json, sys
name = sys.argv[2]
entry = json.load(open(sys.argv[1]))[name]
doc = entry["doc"]
examples = entry.get("examples") or ""
problems = []
if doc.get("attributes", {}).get("check_mode", {}).get("support") != "full":
    problems.append("check mode is not supported in full")
for field in ("version_added", "seealso"):
    if not doc.get(field):
        problems.append("no " + field)
for value in ("rc", "cmd"):
    if "failure" not in ((entry.get("return") or {}).get(value) or {}).get("returned", ""):
        problems.append("RETURN does not describe %s on failure" % value)
for word in (name + ":", "loop:", "register:", "check_mode: true"):
    if word not in examples:
        problems.append("EXAMPLES have no " + word)
for problem in problems:
    print("ansible-doc: %s: %s" % (name, problem), file=sys.stderr)
sys.exit(1 if problems else 0)
PY
done
if ! grep -q '"changes"' <(ansible_env "$work/home" timeout 120 ansible-doc --json \
	qzprint.printconf.printer_options 2>/dev/null); then
	fail "ansible-doc: printer_options: RETURN does not describe changes"
fi
ansible_env "$work/home" timeout 120 ansible-doc -t role qzprint.printconf.print_host >"$work/out" 2>&1 ||
	fail "ansible-doc -t role print_host: $(cat "$work/out")"
grep -q 'print_host_printers' "$work/out" || fail "ansible-doc: the role's options: $(cat "$work/out")"
module=qzprint.printconf.printer_options

# 4. Playbooks against this host.  A printer added under the test roots, as
#    an administrator adds one, with the admin command and the generic tool
#    side by side as the package installs them.
mkdir -p "$work/bin" "$QZ_TEST_ROOT/tmp"
cp "$admin" "$work/bin/qzprintconf-admin"
cp "$tool" "$work/bin/qzprintconf"
printer=Ans$$
rc=$QZ_TEST_ROOT/Printers/$printer/inf/qz${printer}rc
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer" "$QZ_TEST_ROOT/tmp/lprng_${printer}_rcname"
sample=$source/sample/Printers/Sample/inf
timeout 60 "$work/bin/qzprintconf-admin" add "$printer" "$sample/qzSamplefunc" \
	"$sample/qzSamplerc" >"$work/out" 2>&1 || fail "admin add: $(cat "$work/out")"

printf 'localhost ansible_connection=local ansible_python_interpreter=%s\n' \
	"$interpreter" > "$work/hosts"
chmod 644 "$work/hosts"
task_args=  # another argument of the task, when one is set
playbook() {  # <home> <printer> <admin> <options yaml> [ansible-playbook flags]
	local home=$1 name=$2 command=$3 options=$4 file
	shift 4
	file=$(mktemp "$work/playbook.XXXXXX.yml")
	chmod 644 "$file"
	cat > "$file" <<YAML
- hosts: localhost
  gather_facts: false
  tasks:
    - $module:
        printer: $name
        admin: $command
${options:+        options: $options}
${task_args:+        $task_args}
YAML
	(cd "$work" && ansible_env "$home" timeout 120 ansible-playbook \
		-i "$work/hosts" "$file" "$@") >"$work/out" 2>&1
}
recap() { grep -E '^localhost +:' "$work/out" | tr -s ' '; }
stamp() { stat -c '%i %Y.%y' "$rc"; }
set_options() { playbook "$work/home" "$printer" "$work/bin/qzprintconf-admin" "$@"; }

before=$(stamp)
set_options '{MediaType: Thick, Copies: 3}' --check --diff -v || fail "check mode: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "check mode did not report a change: $(cat "$work/out")"
# The options as they would be: the asked values, and the others as read.
grep -q '"options": {[^}]*"MediaType": "Thick"' "$work/out" &&
	grep -q '"options": {[^}]*"Copies": "3"' "$work/out" &&
	grep -q '"options": {[^}]*"PageSize": "A4"' "$work/out" ||
	fail "check mode: the resulting options: $(cat "$work/out")"
grep -q '^-MediaType=Plain' "$work/out" && grep -q '^+MediaType=Thick' "$work/out" ||
	fail "check mode shows no diff: $(cat "$work/out")"
expect_eq "check mode wrote nothing" "$before" "$(stamp)"

# YAML booleans for ON/OFF options, unquoted as people write them.
set_options '{MediaType: Thick, Copies: 3, Collate: on, QZReverse: true}' ||
	fail "first run: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "first run did not report changed: $(cat "$work/out")"
expect_eq "first run's values" "MediaType=Thick Copies=3 Collate=ON QZReverse=ON" \
	"$(grep -E '^(MediaType|Copies|Collate|QZReverse)=' "$rc" | xargs)"
after=$(stamp)

set_options '{MediaType: Thick, Copies: 3, Collate: on, QZReverse: true}' ||
	fail "second run: $(cat "$work/out")"
recap | grep -q 'changed=0' || fail "second run reported a change: $(cat "$work/out")"
expect_eq "second run wrote nothing" "$after" "$(stamp)"

# The same values as people type them, in any case and as strings: no
# change; other values so typed: the diff shows the options' own words.
set_options "{mediatype: thick, COPIES: '3', collate: 'yes', qzreverse: 'True'}" ||
	fail "the same values in other words: $(cat "$work/out")"
recap | grep -q 'changed=0' || fail "the same values in other words: a change: $(cat "$work/out")"
expect_eq "the same values in other words wrote nothing" "$after" "$(stamp)"
set_options "{md: thin, Collate: 'No'}" --check --diff ||
	fail "other words, check mode: $(cat "$work/out")"
grep -q '^+MediaType=Thin' "$work/out" && grep -q '^+Collate=OFF' "$work/out" ||
	fail "other words: the diff does not show the options' own words: $(cat "$work/out")"
expect_eq "other words, check mode wrote nothing" "$after" "$(stamp)"

set_options '{Collate: off, QZReverse: false}' || fail "OFF by booleans: $(cat "$work/out")"
expect_eq "false and off" "Collate=OFF QZReverse=OFF" \
	"$(grep -E '^(Collate|QZReverse)=' "$rc" | xargs)"
after=$(stamp)

# Refused values: the task fails with what is wrong, nothing is written.
refused=(
	"{MediaType: Thicker}|MediaType: 'Thicker' is not permitted; permitted: Plain Thin Thick Recycled Env Label Glossy"
	"{Copies: 1000}|Copies: 1000 is outside 1..999"
	"{Copies: [1, 2]}|Copies: give a value word or a number, not [1, 2]"
	"{MediaType: Plain, md: Thick}|MediaType and md name one key (MediaType): give it once"
	"{copies: 2, Copies: 3}|Copies and copies name one key (Copies): give it once"
)
for case in "${refused[@]}"; do
	options=${case%%|*} message=${case#*|}
	! set_options "$options" || fail "$options did not fail"
	grep -qF "\"msg\": \"qzprintconf-admin: $message\"" "$work/out" ||
		fail "$options: not the message [$message]: $(cat "$work/out")"
	expect_eq "$options wrote nothing" "$after" "$(stamp)"
done

# Drift: a hand edit the tool cannot use.  repair: false fails with
# check's findings and writes nothing; the default repairs, the diff
# showing what the file held; the same task again is ok and writes nothing.
sed -i 's/^MediaType=.*/MediaType=Bogus/' "$rc"
after=$(stamp)
task_args='repair: false'
! set_options '{MediaType: Plain}' || fail "repair: false did not fail: $(cat "$work/out")"
task_args=
grep -qF "$rc:2: a value this key does not have: 'MediaType=Bogus'" "$work/out" &&
	grep -qF "without --no-repair, set rewrites it clean" "$work/out" ||
	fail "repair: false: not check's findings: $(cat "$work/out")"
expect_eq "repair: false wrote nothing" "$after" "$(stamp)"
set_options '{MediaType: Plain}' --check --diff || fail "drift, check mode: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "drift, check mode: no change reported: $(cat "$work/out")"
grep -q '^-MediaType=Bogus' "$work/out" && grep -q '^+MediaType=Plain' "$work/out" &&
	! grep -q '^-MediaType=Plain' "$work/out" ||
	fail "drift: the diff does not show what the file held: $(cat "$work/out")"
expect_eq "drift, check mode wrote nothing" "$after" "$(stamp)"
set_options '{MediaType: Plain}' || fail "drift: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "drift: the repair was not reported: $(cat "$work/out")"
"$work/bin/qzprintconf-admin" check "$printer" >"$work/check" 2>&1 ||
	fail "drift: still not clean: $(cat "$work/check")"
after=$(stamp)
set_options '{MediaType: Plain}' || fail "after the repair: $(cat "$work/out")"
recap | grep -q 'changed=0' || fail "after the repair: a change: $(cat "$work/out")"
expect_eq "after the repair wrote nothing" "$after" "$(stamp)"

# reset: keys back to their built-in values (Plain, 1), in any case;
# check mode writes nothing, the same task again is ok; options and reset
# in one task are refused.
set_options '{MediaType: Thick, Copies: 3}' || fail "before the reset: $(cat "$work/out")"
after=$(stamp)
task_args='reset: [mediatype, copies]'
set_options '' --check --diff || fail "reset, check mode: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "reset, check mode: no change reported: $(cat "$work/out")"
grep -q '^+MediaType=Plain' "$work/out" && grep -q '^+Copies=1' "$work/out" ||
	fail "reset, check mode: the diff: $(cat "$work/out")"
expect_eq "reset, check mode wrote nothing" "$after" "$(stamp)"
set_options '' || fail "reset: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "reset: no change reported: $(cat "$work/out")"
expect_eq "reset's values" "MediaType=Plain Copies=1" \
	"$(grep -E '^(MediaType|Copies)=' "$rc" | xargs)"
after=$(stamp)
set_options '' || fail "reset again: $(cat "$work/out")"
recap | grep -q 'changed=0' || fail "reset again: a change: $(cat "$work/out")"
expect_eq "reset again wrote nothing" "$after" "$(stamp)"
! set_options '{MediaType: Thick}' || fail "options and reset in one task did not fail"
grep -qF 'parameters are mutually exclusive: options|reset' "$work/out" ||
	fail "options and reset in one task: $(cat "$work/out")"
task_args=
expect_eq "options and reset in one task wrote nothing" "$after" "$(stamp)"

# preset: options set root's preset of the printer, a file beside the
# settings file, which stays as it is; check and diff mode writes nothing,
# the same task again is ok; reset takes a key out, reset: [] removes the
# preset and is ok when it is gone; printer_options_info lists it; a name
# the admin command refuses fails with its message.
preset_file=$QZ_TEST_ROOT/Printers/$printer/inf/qz$printer.draft.preset
preset_stamp() { stat -c '%i %Y.%y' "$preset_file" 2>&1; }
preset_keys() { grep -E '^(MediaType|Copies)=' "$preset_file" 2>&1 | xargs; }
settings_stamp=$(stamp)
task_args='preset: draft'
set_options '{md: thin, copies: 2}' --check --diff || fail "preset, check mode: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "preset, check mode: no change reported: $(cat "$work/out")"
grep -q '^+MediaType=Thin' "$work/out" && grep -q '^+Copies=2' "$work/out" ||
	fail "preset, check mode: the diff: $(cat "$work/out")"
[ ! -e "$preset_file" ] || fail "preset, check mode wrote $preset_file"
set_options '{md: thin, copies: 2}' || fail "preset: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "preset: no change reported: $(cat "$work/out")"
expect_eq "preset's keys" "MediaType=Thin Copies=2" "$(preset_keys)"
expect_eq "a preset left the settings file" "$settings_stamp" "$(stamp)"
after=$(preset_stamp)
set_options '{MediaType: Thin, Copies: 2}' || fail "preset again: $(cat "$work/out")"
recap | grep -q 'changed=0' || fail "preset again: a change: $(cat "$work/out")"
expect_eq "preset again wrote nothing" "$after" "$(preset_stamp)"
module=qzprint.printconf.printer_options_info task_args= set_options '' -v ||
	fail "presets read: $(cat "$work/out")"
# In a checkout only its owner may enter, lpd's filter user cannot read
# the preset, and the listing says so.
unread=
setpriv --reuid="$(id -u daemon)" --regid="$(id -g daemon)" --clear-groups -- \
	test -r "$preset_file" 2>/dev/null || unread='"filter_can_read": false, '
grep -qF "\"presets\": [{$unread\"name\": \"draft\", \"options\": {\"Copies\": 2, \"MediaType\": \"Thin\"}, \"path\": \"$preset_file\", \"scope\": \"printer\"}]" \
	"$work/out" || fail "presets read: $(cat "$work/out")"
task_args=$'preset: draft\n        reset: [copies]'
set_options '' || fail "preset reset: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "preset reset: no change reported: $(cat "$work/out")"
expect_eq "preset's keys after the reset" "MediaType=Thin" "$(preset_keys)"
task_args=$'preset: draft\n        reset: []'
set_options '' --check || fail "preset removal, check mode: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "preset removal, check mode: no change reported: $(cat "$work/out")"
[ -e "$preset_file" ] || fail "preset removal, check mode removed it"
set_options '' || fail "preset removal: $(cat "$work/out")"
recap | grep -q 'changed=1' || fail "preset removal: no change reported: $(cat "$work/out")"
[ ! -e "$preset_file" ] || fail "preset removal: $preset_file is still there"
set_options '' || fail "preset removal again: $(cat "$work/out")"
recap | grep -q 'changed=0' || fail "preset removal again: a change: $(cat "$work/out")"
task_args='preset: 1st'
! set_options '{MediaType: Thin}' || fail "preset 1st did not fail"
grep -qF "\"msg\": \"qzprintconf-admin: preset name '1st' does not start with a letter\"" "$work/out" ||
	fail "preset 1st: $(cat "$work/out")"
task_args=
expect_eq "presets left the settings file" "$settings_stamp" "$(stamp)"

! playbook "$work/home" Missing$$ "$work/bin/qzprintconf-admin" '{MediaType: Thick}' ||
	fail "a missing printer did not fail"
grep -qF "\"msg\": \"qzprintconf-admin: no such printer: Missing$$ (see qzprintconf-admin list)\"" "$work/out" ||
	fail "a missing printer: $(cat "$work/out")"
! playbook "$work/home" "$printer" /nonexistent/qzprintconf-admin '{MediaType: Thick}' ||
	fail "a host without the admin command did not fail"
grep -qF '"msg": "qzprintconf-admin is not installed on this host"' "$work/out" ||
	fail "a host without the admin command: $(cat "$work/out")"
echo "ansible: collection built, validated, documented; check mode, changed, ok, other case and words, booleans, refused, two names for one key, drift repaired or refused, reset, preset, missing printer, missing command: as expected"

# 5. A user who may not write the printer's folder: check mode fails as the
#    real run does, with the same message, and neither writes.  Root may
#    write any folder, so as root the runs are another user's.
mkdir -p "$work/shared-bin"
cp "$shared_admin" "$work/shared-bin/qzprintconf-admin"
cp "$shared_tool" "$work/shared-bin/qzprintconf"
chmod 755 "$work/shared-bin" "$work/shared-bin"/*
locked=L$$
inf=$shared_printers/$locked/inf
at_exit rm -rf "$shared_printers/$locked" "$shared_tmp/lprng_${locked}_rcname" \
	"$shared_instances/qzprintconf_$locked"
timeout 60 "$work/shared-bin/qzprintconf-admin" add "$locked" "$sample/qzSamplefunc" \
	"$sample/qzSamplerc" >"$work/out" 2>&1 || fail "admin add: $(cat "$work/out")"
chmod 555 "$inf"
at_exit chmod 755 "$inf"  # so that its files can go, whoever runs this
user_home=$work/user
mkdir -p "$user_home"
runner=()
if [ "$(id -u)" -eq 0 ]; then
	command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
	chown 65534:65534 "$user_home"
	runner=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
locked_rc=$inf/qz${locked}rc
locked_before=$(stat -c '%i %Y.%y' "$locked_rc")
expected="qzprintconf-admin: cannot set options: the folder $inf of the settings file is not writable for this user (Permission denied)"
# A task that changes nothing too: the real run fails all the same.
for options in '{MediaType: Thick}' '{MediaType: Plain}'; do
	for mode in --check ""; do
		what="unwritable folder, $options, ${mode:-real run}"
		! playbook "$user_home" "$locked" "$work/shared-bin/qzprintconf-admin" \
			"$options" $mode || fail "$what: did not fail"
		grep -qF "\"msg\": \"$expected\"" "$work/out" ||
			fail "$what: not the message [$expected]: $(cat "$work/out")"
		expect_eq "$what: wrote nothing" "$locked_before" \
			"$(stat -c '%i %Y.%y' "$locked_rc")"
	done
done
echo "ansible: check mode fails as the real run does where the user may not write the folder"

# 6. The printer module for a user who is not root: add, access and remove
#    change root's folders, so a task that would run one fails in check mode
#    as in the real run, and neither changes anything.  A task with nothing
#    to do is ok either way.
if [ "$(id -u)" -ne 0 ]; then
	# Another user's printers are that user's own, not root's.
	echo "ansible: the printer module as a user who is not root: not checked (needs root)"
	exit 0
fi
printer_task() {  # <name> <state> <more task lines> [ansible-playbook flags]
	local name=$1 state=$2 more=$3 file
	shift 3
	file=$(mktemp "$work/printer.XXXXXX.yml")
	chmod 644 "$file"
	cat > "$file" <<YAML
- hosts: localhost
  gather_facts: false
  tasks:
    - qzprint.printconf.printer:
        name: $name
        state: $state
        admin: $work/shared-bin/qzprintconf-admin
${more:+        $more}
YAML
	(cd "$work" && ansible_env "$user_home" timeout 120 ansible-playbook \
		-i "$work/hosts" "$file" "$@") >"$work/out" 2>&1
}
cp "$sample/qzSamplefunc" "$sample/qzSamplerc" "$work/shared-bin/"
chmod 644 "$work/shared-bin"/qzSample*
chmod 755 "$inf"
new_printer=N$$
at_exit rm -rf "$shared_printers/$new_printer" "$shared_tmp/lprng_${new_printer}_rcname" \
	"$shared_instances/qzprintconf_$new_printer"
files="capability: $work/shared-bin/qzSamplefunc, settings: $work/shared-bin/qzSamplerc"
tree() {  # what the tasks could change; other tests share the roots
	find "$shared_printers/$locked" "$shared_printers/$new_printer" \
		"$shared_instances/qzprintconf_$locked" "$shared_instances/qzprintconf_$new_printer" \
		"$shared_tmp/lprng_${locked}_rcname" "$shared_tmp/lprng_${new_printer}_rcname" \
		-printf '%p %m %U %s\n' 2>/dev/null | sort || true  # some are not there
}
before_tree=$(tree)
rows=(
	"$new_printer|present|{$files}|add"
	"$locked|present|{group: $(id -gn 0)}|access"
	"$locked|absent||remove"
	"$locked|absent|{purge: true}|remove"
)
for row in "${rows[@]}"; do
	IFS='|' read -r name state more step <<<"$row"
	[ -z "$more" ] || more=$(sed 's/^{//; s/}$//; s/, /\n        /g' <<<"$more")
	for mode in --check ""; do
		what="printer $name $state ${more//$'\n'/ } (${mode:-real run})"
		! printer_task "$name" "$state" "$more" $mode || fail "$what: did not fail: $(cat "$work/out")"
		grep -qF "\"cmd\": [\"$work/shared-bin/qzprintconf-admin\", \"$step\"" "$work/out" ||
			fail "$what: not failed at $step: $(cat "$work/out")"
		expect_eq "$what: changed nothing" "$before_tree" "$(tree)"
	done
done
printer_task "$locked" present "" --check || fail "printer with nothing to do, check mode: $(cat "$work/out")"
recap | grep -q 'changed=0 .*failed=0' || fail "printer with nothing to do: $(cat "$work/out")"
echo "ansible: the printer module's check mode fails as the real run does for a user who is not root"
