#!/usr/bin/python
# -*- coding: utf-8 -*-
# Ansible module: adds and removes qzprintconf printers and keeps who may
# change them as declared, through "qzprintconf-admin add", "access" and
# "remove".
# Copyright: 2026 The qzprintconf developers
# MIT License (see the collection's README)

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
module: printer
short_description: Add or remove a qzprintconf printer, and say who may change it
version_added: 1.0.0
description:
  - With C(state=present), adds the printer from a capability file and a
    settings file with C(qzprintconf-admin add), and with C(--group) when
    C(group) is given; the group must exist on the host.
  - The files are on the managed host (C(capability), C(settings)) or given
    as text (C(capability_content), C(settings_content)), so that a play can
    copy them from the controller with C(lookup('file', ...)).
  - Where the printer exists with another capability file than the one
    given, the task fails and shows the difference; C(replace=true) puts the
    given files in instead.
  - Where the printer's folder, its files, its rcname file or what blocks a
    user's own defaults is not as C(add) makes it for C(group), the task
    repairs it with C(qzprintconf-admin access).
  - With C(state=absent), removes the printer's instance with
    C(qzprintconf-admin remove), and with C(purge=true) its files and every
    user's own defaults for it too. The printcap entries that still name the
    printer are returned in C(printcap_entries) and as warnings.
  - Changes nothing where nothing differs, so a second run reports ok.
author:
  - qzprintconf developers (@qzprintconf)
options:
  name:
    description:
      - The printer's name, 1 to 31 letters, digits, C(.), C(_) and C(-).
    type: str
    required: true
    aliases: [printer]
  state:
    description:
      - Whether the printer should be there.
    type: str
    choices: [present, absent]
    default: present
  capability:
    description:
      - The capability file on the managed host, to add the printer from.
      - Needed, with a settings file, where the printer is not there yet.
    type: path
  capability_content:
    description:
      - The capability file's text, instead of C(capability).
    type: str
  settings:
    description:
      - The settings file on the managed host, to add the printer from.
      - It gives the printer's first values; values set later (by
        M(qzprint.printconf.printer_options)) are no difference.
    type: path
  settings_content:
    description:
      - The settings file's text, instead of C(settings).
    type: str
  group:
    description:
      - The group whose members may set the printer's options besides root.
      - Without it, root alone may.
      - The group must exist on the host.
    type: str
  replace:
    description:
      - Where the printer exists with another capability file, remove it
        with its files (C(remove --purge), which also removes users' own
        defaults for it) and add it from the given files.
    type: bool
    default: false
  purge:
    description:
      - With C(state=absent), remove the printer's files, what its setting
        runs left, its rcname file and every user's own defaults for it
        too, also when its instance is already gone.
    type: bool
    default: false
  printcap:
    description:
      - With C(state=absent), the printcap file whose entries are looked
        at, instead of the admin command's default (C(/etc/printcap)).
    type: path
  admin:
    description:
      - The admin command to run, by name (looked up on the host's PATH) or
        by path.
    type: str
    default: qzprintconf-admin
attributes:
  check_mode:
    description: Can run in check mode and return changed status prediction
      without modifying target.
    support: full
    details:
      - A task that would run C(add), C(access) or C(remove) fails in check
        mode, as the real run does, where it does not run as root.
  diff_mode:
    description: Will return details on what has changed (or possibly needs
      changing in check mode), when in diff mode.
    support: full
notes:
  - A printer whose files are there without its instance (removed without
    C(purge)) gets its instance back, where its capability file is the one
    given or none is given.
  - The settings file is compared with nothing, since its values are
    what M(qzprint.printconf.printer_options) sets.
  - The role C(qzprint.printconf.print_host) adds printers with this module.
requirements:
  - qzprintconf (C(qzprintconf-admin)) on the managed host.
seealso:
  - module: qzprint.printconf.printer_options
  - module: qzprint.printconf.printer_options_info
'''

EXAMPLES = r'''
- name: Office, from files on the host, set by the print admins
  qzprint.printconf.printer:
    name: Office
    capability: /srv/printers/qzOfficefunc
    settings: /srv/printers/qzOfficerc
    group: lpadmin

- name: Printers from files on the controller
  qzprint.printconf.printer:
    name: "{{ item }}"
    capability_content: "{{ lookup('ansible.builtin.file', 'printers/qz' + item + 'func') }}"
    settings_content: "{{ lookup('ansible.builtin.file', 'printers/qz' + item + 'rc') }}"
  loop: [Lab1, Lab2]

- name: What a new capability file would change, without changing it
  qzprint.printconf.printer:
    name: Office
    capability: /srv/printers/qzOfficefunc.new
    settings: /srv/printers/qzOfficerc
    replace: true
  check_mode: true
  diff: true
  register: office

- name: Lab5 goes, with its files and users' own defaults
  qzprint.printconf.printer:
    name: Lab5
    state: absent
    purge: true
  register: lab5

- name: Say which printcap entries still name Lab5
  ansible.builtin.debug:
    var: lab5.printcap_entries
'''

RETURN = r'''
actions:
  description: What was done (or would be, in check mode), in order.
  returned: success
  type: list
  elements: str
  sample: ["add Office", "access Office --group lpadmin"]
output:
  description: The admin command's output of each run, one line an item.
  returned: success
  type: list
  elements: str
  sample: ["installed /opt/quorvel/Printers/Office/inf/qzOfficefunc"]
printcap_entries:
  description: With C(state=absent), what C(qzprintconf-admin remove) says
    of printcap entries that still name the printer; each is also a
    warning. Empty in check mode and where the printer was not there.
  returned: success
  type: list
  elements: str
difference:
  description: Where the printer exists with another capability file, the
    difference, installed file against the given one, as a unified diff.
  returned: failure, or success with C(replace=true)
  type: str
  sample: "--- /opt/quorvel/Printers/Office/inf/qzOfficefunc\n+++ given\n..."
diff:
  description: The printer's state before and after, in diff mode.
  returned: success, in diff mode
  type: dict
  contains:
    before:
      description: The state before.
      returned: always
      type: str
      sample: "printer: absent\n"
    after:
      description: The state after.
      returned: always
      type: str
      sample: "printer: present\ngroup: lpadmin\n"
rc:
  description: The admin command's exit status, where a run of it failed.
  returned: failure
  type: int
  sample: 3
cmd:
  description: The command line that failed.
  returned: failure
  type: list
  elements: str
  sample: [/usr/bin/qzprintconf-admin, add, Office, --group, lpadmin]
stderr:
  description: The failed command's standard error.
  returned: failure
  type: str
  sample: "qzprintconf-admin: no such group: 'lpadmin'"
'''

import difflib
import grp
import os
import pwd
import stat

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.common.text.converters import to_bytes, to_text
from ansible_collections.qzprint.printconf.plugins.module_utils.qzadmin import (
    ADMIN_NAME, Admin)


def given_bytes(module, which):
    """The bytes of the capability or settings file the task gives, or
    None: text given inline ends with a newline, as a file does (a file
    lookup drops it)."""
    path, content = module.params[which], module.params[which + '_content']
    if content is not None:
        data = to_bytes(content, errors='surrogate_or_strict')
        return data if data.endswith(b'\n') or not data else data + b'\n'
    if path is None:
        return None
    try:
        with open(path, 'rb') as given:
            return given.read()
    except (IOError, OSError) as error:
        module.fail_json(msg='cannot read %s: %s' % (path, error.strerror),
                         rc=None, cmd=[], stderr='')


def file_path(module, name, which, data):
    """A path on the host holding the given file, for "add"."""
    if module.params[which] is not None:
        return module.params[which]
    suffix = 'func' if which == 'capability' else 'rc'
    path = os.path.join(module.tmpdir, 'qz%s%s' % (name, suffix))
    with open(path, 'wb') as out:
        out.write(data)
    return path


def read_bytes(path):
    try:
        with open(path, 'rb') as installed:
            return installed.read()
    except (IOError, OSError):
        return None


def difference(installed_path, installed, given):
    lines = difflib.unified_diff(
        to_text(installed or b'', errors='surrogate_or_replace').splitlines(True),
        to_text(given, errors='surrogate_or_replace').splitlines(True),
        installed_path, 'given')
    return ''.join(lines)


def expected_access(group):
    """Owner, group and mode of the folder and the two files, as "add"
    makes them."""
    if group is None:
        return dict(folder=('root', 'root', 0o755), func=('root', 'root', 0o644),
                    rc=('root', 'root', 0o644))
    return dict(folder=('root', group, 0o2775), func=('root', group, 0o644),
                rc=('root', group, 0o664))


def access_of(path):
    try:
        st = os.lstat(path)
    except OSError:
        return None
    if not (stat.S_ISDIR(st.st_mode) or stat.S_ISREG(st.st_mode)):
        return None
    try:
        owner = pwd.getpwuid(st.st_uid)[0]
    except KeyError:
        owner = st.st_uid
    try:
        group = grp.getgrgid(st.st_gid)[0]
    except KeyError:
        group = st.st_gid
    return (owner, group, stat.S_IMODE(st.st_mode))


def access_wrong(shown, name, group):
    """Whether "access" has something to repair: "access" renews the files
    whatever it finds, so it runs only then."""
    inf = os.path.dirname(shown['settings_file'])
    want = expected_access(group)
    paths = dict(folder=inf, func=os.path.join(inf, 'qz%sfunc' % name),
                 rc=shown['settings_file'])
    if any(access_of(paths[part]) != want[part] for part in paths):
        return True
    printer_dir = access_of(os.path.dirname(inf))
    if printer_dir is None or printer_dir[2] & stat.S_IWOTH:
        return True
    rcname = shown.get('rcname') or {}
    if rcname.get('problem') is not None or rcname.get('reason') == 'no_rcname':
        return True
    return bool((shown.get('own_defaults') or {}).get('blocked'))


def printcap_entries(output):
    """What "remove" says of printcap entries that still name the printer:
    "<printcap>:<line>: the queue NAME is still there: ..." (a note, or a
    warning once the printer's files went)."""
    return [line for line in output.splitlines()
            if ': the queue ' in line and ' is still there: ' in line]


class Run(object):
    """The steps of a task, each run or, in check mode, only recorded."""

    def require_root(self, args, **result):
        """add, access and remove have no --check, and each of them gives
        files to root, changes root's files or folders, or reads the
        own-defaults folder that root alone may list: check mode fails for
        another user, as the real run would."""
        if os.geteuid() == 0:
            return
        try:
            user = pwd.getpwuid(os.geteuid())[0]
        except KeyError:
            user = str(os.geteuid())
        self.module.fail_json(msg='%s: %s: only root may add, repair or remove printers '
                              '(this task runs as %s)' % (ADMIN_NAME, args[0], user),
                              rc=None, cmd=[self.admin.command] + list(args), stderr='',
                              actions=self.actions, output=self.output, **result)

    def __init__(self, module, admin):
        self.module, self.admin = module, admin
        self.actions, self.output = [], []

    def step(self, args, **result):
        self.actions.append(' '.join(args))
        if self.module.check_mode:
            self.require_root(args, **result)
            return ''
        rc, out, err, command = self.admin.call(args)
        if rc != 0:
            self.admin.fail(rc, out, err, command, actions=self.actions,
                            output=self.output, **result)
        self.output.extend(line for line in (out + err).splitlines() if line)
        return out + err


def state_text(present, group=None, capability=None):
    if not present:
        return 'printer: absent\n'
    text = 'printer: present\ngroup: %s\n' % (group or '(root alone)')
    if capability is not None:
        text += 'capability file:\n' + to_text(capability, errors='surrogate_or_replace')
    return text


def present(module, admin, run, name):
    group = module.params['group']
    if group is not None:
        try:
            grp.getgrnam(group)
        except KeyError:
            module.fail_json(msg='%s: no such group on this host: %s' % (ADMIN_NAME, group),
                             rc=None, cmd=[], stderr='')
    capability = given_bytes(module, 'capability')
    settings = given_bytes(module, 'settings')
    listed = name in admin.printers()
    shown = None
    if listed or admin.has_files(name):
        shown = admin.run_json(['show', name, '--json'])
    group_args = ['--group', group] if group is not None else []
    result = dict()
    if shown is None:
        if capability is None or settings is None:
            module.fail_json(msg='%s: no such printer: %s; give a capability and a settings '
                             'file to add it' % (ADMIN_NAME, name), rc=None, cmd=[], stderr='')
        run.step(['add', name] + group_args + [file_path(module, name, 'capability', capability),
                                               file_path(module, name, 'settings', settings)])
        return dict(before=state_text(False), after=state_text(True, group, capability))
    func_path = os.path.join(os.path.dirname(shown['settings_file']), 'qz%sfunc' % name)
    installed = read_bytes(func_path)
    before = state_text(True, shown_group(shown), installed)
    if capability is not None and installed != capability:
        result['difference'] = difference(func_path, installed, capability)
        if not module.params['replace']:
            module.fail_json(msg='%s: printer %s exists with another capability file '
                             '(replace: true puts the given files in):\n%s'
                             % (ADMIN_NAME, name, result['difference']),
                             rc=None, cmd=[], stderr='', **result)
        if settings is None:
            module.fail_json(msg='%s: replacing printer %s needs its settings file too'
                             % (ADMIN_NAME, name), rc=None, cmd=[], stderr='', **result)
        run.step(['remove', name, '--purge'], **result)
        run.step(['add', name] + group_args + [file_path(module, name, 'capability', capability),
                                               file_path(module, name, 'settings', settings)],
                 **result)
        result.update(before=before, after=state_text(True, group, capability))
        return result
    if not listed:
        run.step(['add', name] + group_args)
    if access_wrong(shown, name, group):
        run.step(['access', name] + group_args)
    result.update(before=before, after=state_text(True, group, installed))
    return result


def shown_group(shown):
    folder = access_of(os.path.dirname(shown['settings_file']))
    if folder is None or not folder[2] & stat.S_IWGRP or folder[1] == 'root':
        return None
    return folder[1]


def absent(module, admin, run, name):
    listed = name in admin.printers()
    purge = module.params['purge']
    if not listed and not (purge and admin.has_files(name)):
        return dict(before=state_text(False), after=state_text(False), printcap_entries=[])
    args = ['remove', name]
    if purge:
        args.append('--purge')
    if module.params['printcap'] is not None:
        args += ['--printcap', module.params['printcap']]
    entries = printcap_entries(run.step(args))
    for entry in entries:
        module.warn(entry)
    after = state_text(False) if purge else 'printer: files kept, no instance\n'
    before = 'printer: present\n' if listed else 'printer: files kept, no instance\n'
    return dict(before=before, after=after, printcap_entries=entries)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            name=dict(type='str', required=True, aliases=['printer']),
            state=dict(type='str', default='present', choices=['present', 'absent']),
            capability=dict(type='path'),
            capability_content=dict(type='str'),
            settings=dict(type='path'),
            settings_content=dict(type='str'),
            group=dict(type='str'),
            replace=dict(type='bool', default=False),
            purge=dict(type='bool', default=False),
            printcap=dict(type='path'),
            admin=dict(type='str', default=ADMIN_NAME),
        ),
        mutually_exclusive=[('capability', 'capability_content'),
                            ('settings', 'settings_content')],
        supports_check_mode=True,
    )
    admin = Admin(module)
    run = Run(module, admin)
    name = module.params['name']
    if module.params['state'] == 'present':
        outcome = present(module, admin, run, name)
    else:
        outcome = absent(module, admin, run, name)
    before, after = outcome.pop('before'), outcome.pop('after')
    result = dict(changed=bool(run.actions), actions=run.actions, output=run.output,
                  printcap_entries=outcome.pop('printcap_entries', []), **outcome)
    if module._diff:
        result['diff'] = dict(before=before, after=after if run.actions else before,
                              before_header='%s (before)' % name,
                              after_header='%s (after)' % name)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
