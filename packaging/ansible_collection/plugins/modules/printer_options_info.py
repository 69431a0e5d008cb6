#!/usr/bin/python
# -*- coding: utf-8 -*-
# Ansible module: reads what qzprintconf printers are set to, what they
# permit, who may change them and what "check" finds, writing nothing.
# Copyright: 2026 The qzprintconf developers
# MIT License (see the collection's README)

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
module: printer_options_info
short_description: Read the options, access and findings of qzprintconf printers
version_added: 1.0.0
description:
  - Returns, for one printer or for every printer C(qzprintconf-admin list)
    lists, its options with their values, permitted values and bounds, who
    may change it, what C(qzprintconf-admin check) finds in its files, how
    many users have their own defaults for it, and its presets.
  - Runs C(qzprintconf-admin show --json), C(show) and C(check) on the
    managed host and never changes anything, in check mode or not.
  - Without the qzprintconf package on the host the task fails with
    "qzprintconf-admin is not installed on this host".
author:
  - qzprintconf developers (@qzprintconf)
options:
  printer:
    description:
      - The printer to read, as C(qzprintconf-admin list) prints it.
      - Without it, every printer that C(qzprintconf-admin list) lists.
    type: str
    required: false
  admin:
    description:
      - The admin command to run, by name (looked up on the host's PATH) or
        by path.
    type: str
    required: false
    default: qzprintconf-admin
attributes:
  check_mode:
    description: Can run in check mode and return changed status prediction
      without modifying target.
    support: full
    details:
      - It reads only, so a run in check mode returns what a real run does.
  diff_mode:
    description: Will return details on what has changed (or possibly needs
      changing in check mode), when in diff mode.
    support: none
notes:
  - The number of users with their own defaults, and who they are, is known
    to root only; other users get C(null) there.
  - Fails with C(no such printer) and C(rc) 3, as the admin command does,
    for a printer that C(qzprintconf-admin list) does not list.
  - Users' presets are listed for root, every user's; for another user,
    that user's own presets of the names the printer's presets have.
requirements:
  - qzprintconf (C(qzprintconf-admin)) on the managed host.
seealso:
  - module: qzprint.printconf.printer_options
  - module: qzprint.printconf.printer
'''

EXAMPLES = r'''
- name: Read the Office printer
  qzprint.printconf.printer_options_info:
    printer: Office
  register: office

- name: Say the paper the Office printer uses, and what it permits
  ansible.builtin.debug:
    msg: >-
      {{ (office.printers[0].options | selectattr('key', 'equalto', 'MediaType') | first).value }}
      of {{ (office.printers[0].options | selectattr('key', 'equalto', 'MediaType') | first).permitted }}

- name: Say the options of Office's draft preset
  ansible.builtin.debug:
    msg: "{{ (office.printers[0].presets | selectattr('scope', 'equalto', 'printer')
             | selectattr('name', 'equalto', 'draft') | first).options }}"
  when: office.printers[0].presets | selectattr('name', 'equalto', 'draft') | list | length > 0

- name: Read every printer of the host, also in check mode
  qzprint.printconf.printer_options_info:
  check_mode: true
  register: all_printers

- name: Every printer's files are clean
  ansible.builtin.assert:
    that: item.check.clean
    fail_msg: "{{ item.name }}: {{ item.check.findings | join('; ') }}"
  loop: "{{ all_printers.printers }}"
  loop_control:
    label: "{{ item.name }}"
'''

RETURN = r'''
printers:
  description: One entry a printer, in the order of C(qzprintconf-admin list).
  returned: success
  type: list
  elements: dict
  contains:
    name:
      description: The printer's name.
      returned: always
      type: str
      sample: Office
    settings_file:
      description: The printer's settings file.
      returned: always
      type: str
      sample: /opt/quorvel/Printers/Office/inf/qzOfficerc
    capability_file:
      description: The printer's capability file.
      returned: always
      type: str
      sample: /opt/quorvel/Printers/Office/inf/qzOfficefunc
    options:
      description: Every option, in the order C(show) lists them, as
        C(qzprintconf-admin show --json) gives it, with C(permitted) added.
      returned: always
      type: list
      elements: dict
      contains:
        key:
          description: The option's key.
          returned: always
          type: str
          sample: MediaType
        option:
          description: The option's word, with its dash.
          returned: always
          type: str
          sample: -md
        kind:
          description: C(list) for value words, C(range) for a number.
          returned: always
          type: str
          sample: list
        value:
          description: The current value; a number for a C(range).
          returned: always
          type: raw
          sample: Plain
        permitted:
          description: The value words the capability file permits.
          returned: for a list
          type: list
          elements: str
          sample: [Plain, Thin, Thick]
        choices:
          description: Every value word the option knows, with its label and
            whether the capability file permits it.
          returned: for a list
          type: list
          elements: dict
          sample: [{"word": "Plain", "label": "Plain Paper", "permitted": true}]
        min:
          description: The lowest number the capability file permits.
          returned: for a range
          type: int
          sample: 1
        max:
          description: The highest number the capability file permits.
          returned: for a range
          type: int
          sample: 999
    access:
      description: Who may change the printer's options.
      returned: always
      type: dict
      contains:
        group:
          description: The group whose members may set the printer's options
            besides root (the folder's group, where the folder is
            group-writable); C(null) when root alone may.
          returned: always
          type: str
          sample: lpadmin
        folder:
          description: The printer's C(inf) folder, with C(path), C(owner),
            C(group) and C(mode) (octal, as a string).
          returned: always
          type: dict
          sample: {"path": "/opt/quorvel/Printers/Office/inf", "owner": "root",
                   "group": "lpadmin", "mode": "2775"}
        capability_file:
          description: The capability file, as C(folder).
          returned: always
          type: dict
          sample: {"path": "/opt/quorvel/Printers/Office/inf/qzOfficefunc",
                   "owner": "root", "group": "lpadmin", "mode": "0644"}
        settings_file:
          description: The settings file, as C(folder).
          returned: always
          type: dict
          sample: {"path": "/opt/quorvel/Printers/Office/inf/qzOfficerc",
                   "owner": "root", "group": "lpadmin", "mode": "0664"}
        warnings:
          description: The warnings of C(qzprintconf-admin show), without
            their C(Warning:) prefix.
          returned: always
          type: list
          elements: str
          sample: ['/opt/quorvel/Printers/Office/inf is writable by everyone: any
            user can change what this printer prints ("qzprintconf-admin access
            Office" repairs it)']
        rcname:
          description: The rcname file's state, as C(show --json) gives it.
          returned: always
          type: dict
    check:
      description: What C(qzprintconf-admin check) finds in the printer's files.
      returned: always
      type: dict
      contains:
        clean:
          description: Whether both files are clean.
          returned: always
          type: bool
          sample: false
        findings:
          description: "Each finding, as C(file:line: what)."
          returned: always
          type: list
          elements: str
          sample: ["/opt/quorvel/Printers/Office/inf/qzOfficerc:24: a value
            this key does not have: 'MediaType=Bogus'"]
    own_defaults:
      description: Users' own defaults for the printer.
      returned: always
      type: dict
      contains:
        count:
          description: How many users have their own defaults; C(null) unless
            the task runs as root.
          returned: always
          type: int
          sample: 2
        users:
          description: Those users, as C(show --json) names them; C(null)
            unless the task runs as root.
          returned: always
          type: list
          elements: raw
        blocked:
          description: What blocks a user's own defaults, as C(show --json)
            names it; C(null) unless the task runs as root.
          returned: always
          type: list
          elements: raw
    presets:
      description: The printer's presets, root's first (in the order of
        their names), then users' (by name, then user), as
        C(qzprintconf-admin show --json) lists them.
      returned: always
      type: list
      elements: dict
      contains:
        name:
          description: The preset's name, which a job gives as
            C(-Z preset=NAME).
          returned: always
          type: str
          sample: draft
        scope:
          description: C(printer) for root's preset of the printer, which
            every user's jobs may pick; C(user) for a user's own.
          returned: always
          type: str
          sample: printer
        user:
          description: Whose preset it is.
          returned: for a user's preset
          type: str
          sample: alice
        path:
          description: The preset's file.
          returned: always
          type: str
          sample: /opt/quorvel/Printers/Office/inf/qzOffice.draft.preset
        options:
          description: The keys the preset sets and their values; a number
            for a range.
          returned: always
          type: dict
          sample: {"MediaType": "Thin", "Copies": 1}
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
  sample: [/usr/bin/qzprintconf-admin, show, Office, --json]
stderr:
  description: The failed command's standard error.
  returned: failure
  type: str
  sample: "qzprintconf-admin: no such printer: Office (see qzprintconf-admin list)"
'''

import grp
import os
import pwd
import re
import stat

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.qzprint.printconf.plugins.module_utils.qzadmin import Admin

WARNING = 'Warning: '
# The line that ends check's findings with their count.
CHECK_COUNT = re.compile(r'^qzprintconf-admin: check: .*: [0-9]+ lines? ')


def name_of(lookup, number):
    try:
        return lookup(number)[0]
    except KeyError:
        return str(number)


def file_state(path):
    """Owner, group and mode of a path, without following a link."""
    try:
        st = os.lstat(path)
    except OSError as error:
        return dict(path=path, error=error.strerror)
    return dict(path=path, owner=name_of(pwd.getpwuid, st.st_uid),
                group=name_of(grp.getgrgid, st.st_gid),
                mode='%04o' % stat.S_IMODE(st.st_mode))


def with_permitted(option):
    option = dict(option)
    if 'choices' in option:
        option['permitted'] = [c['word'] for c in option['choices'] if c.get('permitted')]
    return option


def findings_of(admin, name):
    """check's findings: its status says clean or not, its lines (on
    standard error, but for the count that ends them) say what."""
    rc, out, err, command = admin.call(['check', name])
    # 1 is findings; any other failure (3: the printer went meanwhile) is
    # the task's.
    if rc not in (0, 1):
        admin.fail(rc, out, err, command)
    lines = (out + err).splitlines() if rc != 0 else []
    return dict(clean=rc == 0,
                findings=[line for line in lines if line and not CHECK_COUNT.match(line)])


def printer_info(admin, name):
    shown = admin.run_json(['show', name, '--json'])
    warnings = [line[len(WARNING):] for line in admin.run(['show', name]).splitlines()
                if line.startswith(WARNING)]
    settings = shown['settings_file']
    folder = os.path.dirname(settings)
    capability = os.path.join(folder, 'qz%sfunc' % name)
    folder_state = file_state(folder)
    group = None
    mode = int(folder_state.get('mode', '0'), 8)
    if mode & stat.S_IWGRP and folder_state.get('group') != 'root':
        group = folder_state['group']
    users = (shown.get('own_defaults') or {}).get('users')
    return dict(
        name=name,
        settings_file=settings,
        capability_file=capability,
        options=[with_permitted(o) for o in shown.get('options', [])],
        access=dict(group=group, folder=folder_state,
                    capability_file=file_state(capability),
                    settings_file=file_state(settings), warnings=warnings,
                    rcname=shown.get('rcname')),
        check=findings_of(admin, name),
        own_defaults=dict(count=None if users is None else len(users), users=users,
                          blocked=(shown.get('own_defaults') or {}).get('blocked')),
        presets=shown.get('presets', []),
    )


def main():
    module = AnsibleModule(
        argument_spec=dict(
            printer=dict(type='str', required=False),
            admin=dict(type='str', required=False, default='qzprintconf-admin'),
        ),
        supports_check_mode=True,
    )
    admin = Admin(module)
    listed = admin.printers()
    wanted = module.params['printer']
    if wanted is not None:
        if wanted not in listed:
            admin.no_such_printer(wanted)
        listed = [wanted]
    module.exit_json(changed=False, printers=[printer_info(admin, name) for name in listed])


if __name__ == '__main__':
    main()
