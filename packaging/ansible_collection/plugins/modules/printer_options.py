#!/usr/bin/python
# -*- coding: utf-8 -*-
# Ansible module: sets print options of a qzprintconf printer idempotently,
# or takes them back to their built-in values, through "qzprintconf-admin
# set --json" (--reset for those, with --check in check mode); with a
# preset, the same for root's preset of that name ("set PRINTER/PRESET").
# Copyright: 2026 The qzprintconf developers
# MIT License (see the collection's README)

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
module: printer_options
short_description: Set the print options of a qzprintconf printer
version_added: 1.0.0
description:
  - Sets options of one printer by key name or option word, as
    C(qzprintconf-admin show) lists them, with the checks of the printer's
    capability file, all or nothing.
  - Reports changed only when a value changed, and writes nothing otherwise.
  - With I(preset), sets or takes keys out of one of the printer's presets
    instead, the named set of options that a print job picks with
    C(lpr -Z preset=NAME); the printer's own options stay as they are.
  - Runs C(qzprintconf-admin set --json) on the managed host, so that host
    needs the qzprintconf package; without it the task fails with
    "qzprintconf-admin is not installed on this host".
author:
  - qzprintconf developers (@qzprintconf)
options:
  printer:
    description:
      - The printer name, as C(qzprintconf-admin list) prints it.
    type: str
    required: true
  options:
    description:
      - "Keys (or option words) and their values, for example
        C({MediaType: Thick, Copies: 2})."
      - "Keys and value words may be written in any case where only one of
        the option's keys or words matches, so C(mediatype: thick) sets
        C(MediaType) to C(Thick); the changes and the diff show the
        option's own words, and a run with the same values in another case
        reports no change."
      - "For an option whose values are C(ON) and C(OFF), a YAML boolean
        means C(ON) (true) or C(OFF) (false), as in C(Collate: true); so
        do the strings C(on), C(yes), C(true) and C(off), C(no), C(false)
        in any case, as extra vars give them."
      - Numbers are given as numbers or as strings of digits with an
        optional sign.
      - Two names for one key in one task (C(MediaType) and C(md)) are
        refused, rather than settled by their order.
      - One of I(options) and I(reset) is given, not both.
    type: dict
    required: false
  reset:
    description:
      - "Keys (or option words, in any case, as in I(options)) to take back
        to their built-in values: the values the printer has when its
        settings file does not set them, for example C([MediaType, Copies])."
      - Reports changed only for a key that was not at its built-in value;
        C(changes) and the diff show each as in I(options).
      - A key whose built-in value the capability file does not permit is
        refused with the admin command's message, naming the key, and
        nothing is written.
      - One of I(options) and I(reset) is given, not both; a reset and new
        values are two tasks.
      - "With I(preset), the keys are taken out of the preset, so that jobs
        that pick it take them from the layers below; a preset left holding
        no key is removed. An empty list, C(reset: []), removes the whole
        preset (without I(preset) it changes nothing). A preset that is not
        there is ok, not changed."
    type: list
    elements: str
    required: false
  preset:
    description:
      - "The name of one of the printer's presets (root's, which every
        user's jobs may pick): I(options) sets its keys, as
        C(qzprintconf-admin set PRINTER/PRESET KEY=VALUE...) does, making
        the preset if it is not there; I(reset) takes keys out of it, or
        with C(reset: []) removes it."
      - "Only the keys given change; the preset's other keys stay. Values
        are checked as for the printer's own options, and C(changes) and
        the diff are the preset's."
      - "A name holds 1 to 31 letters, digits, C(_) and C(-), a letter
        first; any other name fails with the admin command's message and
        C(rc) 2."
      - Without it, the task sets the printer's own options.
    type: str
    required: false
  admin:
    description:
      - The admin command to run, by name (looked up on the host's PATH) or
        by path.
    type: str
    required: false
    default: qzprintconf-admin
  repair:
    description:
      - "What to do with a settings file that C(qzprintconf-admin check)
        finds wrong, such as a hand edit that left C(MediaType=Bogus)."
      - "With C(true), the task rewrites it clean and reports changed: it
        holds the values given; every other option keeps the file's value
        where the capability file permits it, else takes its built-in
        value; lines that cannot be used go. The diff shows the lines the
        file really held."
      - "With C(false), the task fails with C(check)'s findings for the
        file and writes nothing."
    type: bool
    required: false
    default: true
attributes:
  check_mode:
    description: Can run in check mode and return changed status prediction
      without modifying target.
    support: full
    details:
      - Every check of a real run is made, including whether this user may
        write the printer's folder; nothing is written.
  diff_mode:
    description: Will return details on what has changed (or possibly needs
      changing in check mode), when in diff mode.
    support: full
notes:
  - Fails with C(no such printer) and C(rc) 3, as the admin command does,
    for a printer that C(qzprintconf-admin list) does not list.
  - A refused value fails with the admin command's message, which names the
    key, the value and what is permitted; nothing is written then.
  - A preset is root's file beside the printer's settings file; users' own
    presets of the same name come before it for their jobs, and are not
    this module's.
requirements:
  - qzprintconf (C(qzprintconf-admin)) on the managed host.
seealso:
  - module: qzprint.printconf.printer_options_info
  - module: qzprint.printconf.printer
'''

EXAMPLES = r'''
- name: Office prints on thick Letter paper, two copies, collated
  qzprint.printconf.printer_options:
    printer: Office
    options:
      MediaType: Thick
      PageSize: Letter
      Copies: 2
      Collate: true

- name: The same by option words, with an admin command of another path
  qzprint.printconf.printer_options:
    printer: Office
    admin: /usr/bin/qzprintconf-admin
    options: {md: Thick, pt: Letter, copies: 2}

- name: Each lab printer prints in gray, two-sided
  qzprint.printconf.printer_options:
    printer: "{{ item }}"
    options:
      QZGray: true
      Duplex: DuplexNoTumble
  loop: [Lab1, Lab2, Lab3]

- name: What Office would change to Thin paper, without changing it
  qzprint.printconf.printer_options:
    printer: Office
    options: {MediaType: Thin}
  check_mode: true
  diff: true
  register: office_thin

- name: Say what would change
  ansible.builtin.debug:
    msg: "{{ office_thin.changes }}"
  when: office_thin.changes | length > 0

- name: Office's paper and copies back to the printer's built-in values
  qzprint.printconf.printer_options:
    printer: Office
    reset: [MediaType, Copies]

- name: A draft preset for Office, which jobs pick with lpr -Z preset=draft
  qzprint.printconf.printer_options:
    printer: Office
    preset: draft
    options: {MediaType: Thin, QZGray: true}

- name: The draft preset no longer sets gray printing
  qzprint.printconf.printer_options:
    printer: Office
    preset: draft
    reset: [QZGray]

- name: Office has no draft preset
  qzprint.printconf.printer_options:
    printer: Office
    preset: draft
    reset: []
'''

RETURN = r'''
changes:
  description: Each option whose value changed (or would change in check
    mode), in the order of the settings file; with I(preset), the preset's
    keys, C(old) or C(new) C(null) where the preset does not set the key.
  returned: success
  type: list
  elements: dict
  sample: [{"key": "MediaType", "old": "Plain", "new": "Thick"}]
  contains:
    key:
      description: The option's key.
      returned: always
      type: str
      sample: MediaType
    old:
      description: The value before.
      returned: always
      type: str
      sample: Plain
    new:
      description: The value after.
      returned: always
      type: str
      sample: Thick
diff:
  description: The changed options as C(KEY=VALUE) lines, before and after.
  returned: success, in diff mode
  type: dict
  contains:
    before:
      description: The old values.
      returned: always
      type: str
      sample: "MediaType=Plain\n"
    after:
      description: The new values.
      returned: always
      type: str
      sample: "MediaType=Thick\n"
    before_header:
      description: What the old values are.
      returned: always
      type: str
      sample: Office (before)
    after_header:
      description: What the new values are.
      returned: always
      type: str
      sample: Office (after)
options:
  description: Every option of the printer and its value once the task is
    done (in check mode, once it would be), as the admin command's C(show)
    reads them; C(null) for an option without a value. A task with
    I(preset) leaves them as they are.
  returned: success
  type: dict
  version_added: 1.0.0
  sample: {"MediaType": "Thick", "PageSize": "A4", "Copies": "2"}
preset:
  description: The preset once the task is done (in check mode, once it
    would be).
  returned: success, with I(preset)
  type: dict
  contains:
    name:
      description: The preset's name.
      returned: always
      type: str
      sample: draft
    options:
      description: The keys the preset sets and their values; empty when
        there is no such preset.
      returned: always
      type: dict
      sample: {"MediaType": "Thin", "QZGray": "ON"}
rc:
  description: The admin command's exit status, where a run of it failed
    (2 for a preset name it refuses, 3 for no such printer, 11 for a value
    the capability file does not permit, 12 for a number out of bounds).
  returned: failure
  type: int
  sample: 11
cmd:
  description: The command line that failed.
  returned: failure
  type: list
  elements: str
  sample: [/usr/bin/qzprintconf-admin, set, Office, --json, MediaType=Thicker]
'''

import difflib

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.six import integer_types, string_types
from ansible_collections.qzprint.printconf.plugins.module_utils.qzadmin import (
    ADMIN_NAME, Admin)


def value_word(value):
    """The value as the admin command takes it, or None when it is none."""
    # bool first: it is an int too.
    if isinstance(value, bool):
        return 'ON' if value else 'OFF'
    if isinstance(value, integer_types):
        return str(value)
    if isinstance(value, string_types):
        return value
    return None


def pairs_of(module):
    pairs = []
    for key, value in sorted((module.params['options'] or {}).items()):
        word = value_word(value)
        if word is None:
            module.fail_json(msg='%s: %s: give a value word or a number, not %r'
                             % (ADMIN_NAME, key, value))
        pairs.append('%s=%s' % (key, word))
    return pairs


def key_of(name, shown):
    """The key a task's option name names, as the admin command reads it:
    a key or an option word (with or without its dash) exactly, else the
    one that matches ignoring case; None for none or several."""
    names = []
    for option in shown.get('options', []):
        for word in (option.get('key'), option.get('option')):
            if word:
                names.append((word.lstrip('-'), option['key']))
    for word, key in names:
        if word == name.lstrip('-'):
            return key
    loose = set(key for word, key in names
                if word.lower() == name.lstrip('-').lower())
    return loose.pop() if len(loose) == 1 else None


def require_one_name_per_key(module, shown):
    """Two names for one key in one task would be settled by their order:
    refused instead."""
    named = {}
    for name in sorted(module.params['options'] or module.params['reset']):
        key = key_of(name, shown)
        if key is None:
            continue
        if key in named:
            module.fail_json(msg='%s: %s and %s name one key (%s): give it once'
                             % (ADMIN_NAME, named[key], name, key))
        named[key] = name


def changed_lines(before, after):
    """The lines of the file's text before that the rewrite drops or
    changes, and those it puts in their place, as the file holds them."""
    old = before.splitlines(True)
    new = after.splitlines(True)
    removed, added = [], []
    matcher = difflib.SequenceMatcher(None, old, new, autojunk=False)
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        if tag != 'equal':
            removed.extend(old[i1:i2])
            added.extend(new[j1:j2])
    return ''.join(removed), ''.join(added)


def diff_of(printer, report):
    if 'before' in report and 'after' in report:
        before, after = changed_lines(report['before'], report['after'])
    else:
        # An admin command that does not give the file's text.
        changes = report.get('changes', [])
        before = ''.join('%s=%s\n' % (c['key'], c['old']) for c in changes)
        after = ''.join('%s=%s\n' % (c['key'], c['new']) for c in changes)
    return dict(
        before=before,
        after=after,
        before_header='%s (before)' % printer,
        after_header='%s (after)' % printer,
    )


def resulting_options(shown, changes):
    """Every option's value once the task is done (or would be, in check
    mode): what "show" read, with the changes "set" made on top."""
    options = {}
    for option in shown.get('options', []):
        value = option.get('value')
        options[option['key']] = None if value is None else str(value)
    for change in changes:
        # null: the row is left without a value word, as "show" gives it.
        new = change['new']
        options[change['key']] = None if new is None else str(new)
    return options


def preset_after(shown, name, changes):
    """Root's preset of that name once the task is done (or would be, in
    check mode): its keys as "show" read them, with the changes on top; a
    key whose new value is null has gone."""
    options = {}
    for preset in shown.get('presets', []):
        if preset.get('scope') == 'printer' and preset.get('name') == name:
            options = dict((key, str(value))
                           for key, value in (preset.get('options') or {}).items())
    keys = set(option['key'] for option in shown.get('options', []))
    for change in changes:
        # "(the whole file)", for a file that was not read, is no key.
        if change['key'] not in keys:
            continue
        if change['new'] is None:
            options.pop(change['key'], None)
        else:
            options[change['key']] = str(change['new'])
    return dict(name=name, options=options)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            printer=dict(type='str', required=True),
            options=dict(type='dict', required=False),
            reset=dict(type='list', elements='str', required=False),
            preset=dict(type='str', required=False),
            admin=dict(type='str', required=False, default=ADMIN_NAME),
            repair=dict(type='bool', required=False, default=True),
        ),
        mutually_exclusive=[('options', 'reset')],
        required_one_of=[('options', 'reset')],
        supports_check_mode=True,
    )
    printer = module.params['printer']
    preset = module.params['preset']
    # The keys to reset go where the pairs would, after "--reset".
    reset = module.params['reset']
    pairs = pairs_of(module) if reset is None else list(reset)
    admin = Admin(module)
    # The admin command's own message for an unknown printer names the
    # capability file it could not open; say what is wrong instead.
    if printer not in admin.printers():
        admin.no_such_printer(printer)
    shown = admin.run_json(['show', printer, '--json'])
    # "--reset" without keys removes a preset whole; for the printer there
    # is nothing to do.
    removes = preset is not None and reset is not None and not pairs
    if not pairs and not removes:
        result = dict(changed=False, changes=[], options=resulting_options(shown, []))
        if preset is not None:
            result['preset'] = preset_after(shown, preset, [])
        module.exit_json(**result)
    if pairs:
        require_one_name_per_key(module, shown)

    # The admin command checks the preset's name, and says what is wrong.
    target = printer if preset is None else '%s/%s' % (printer, preset)
    args = ['set', target, '--json']
    if module.check_mode:
        args.append('--check')
    # A file "check" finds wrong: refused with its findings, or repaired,
    # which counts as changed.
    if not module.params['repair']:
        args.append('--no-repair')
    if reset is not None:
        args.append('--reset')
    # "set --check" fails wherever the real run would.
    report = admin.run_json(args + pairs)
    changes = report.get('changes', [])
    changed = bool(report.get('changed'))

    if preset is None:
        result = dict(changed=changed, changes=changes,
                      options=resulting_options(shown, changes))
    else:
        result = dict(changed=changed, changes=changes,
                      options=resulting_options(shown, []),
                      preset=preset_after(shown, preset, changes))
    if module._diff:
        result['diff'] = diff_of(target, report)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
