#!/usr/bin/python3
# Ansible module: sets print options of a qzprintconf printer idempotently,
# through "qzprintconf-admin set --json" (and --check in check mode).

DOCUMENTATION = r'''
module: qzprintconf_options
short_description: Set the print options of a qzprintconf printer
description:
  - Sets options of one printer by key name (as C(qzprintconf-admin show)
    prints them), with the checks of the printer's capability file.
  - Reports changed only when a value changed; writes nothing otherwise.
  - Supports check mode and diff mode.
options:
  printer:
    description: The printer (instance) name.
    required: true
    type: str
  options:
    description: Keys and their values, for example C(MediaType: Thick).
    required: true
    type: dict
  admin:
    description: The qzprintconf-admin command to run.
    type: str
    default: qzprintconf-admin
'''

EXAMPLES = r'''
- name: Office prints on thick Letter paper, two copies
  qzprintconf_options:
    printer: Office
    options:
      MediaType: Thick
      PageSize: Letter
      Copies: 2
'''

import json

from ansible.module_utils.basic import AnsibleModule


def main():
    module = AnsibleModule(
        argument_spec=dict(
            printer=dict(type='str', required=True),
            options=dict(type='dict', required=True),
            admin=dict(type='str', default='qzprintconf-admin'),
        ),
        supports_check_mode=True,
    )
    printer = module.params['printer']
    pairs = ['%s=%s' % (key, value)
             for key, value in sorted(module.params['options'].items())]
    command = [module.params['admin'], 'set', printer, '--json']
    if module.check_mode:
        command.append('--check')
    rc, out, err = module.run_command(command + pairs)
    if rc != 0:
        module.fail_json(msg=err.strip() or out.strip(), rc=rc, cmd=command + pairs)
    try:
        report = json.loads(out)
    except ValueError:
        module.fail_json(msg='unexpected output from %s: %s' % (command[0], out))
    changes = report.get('changes', [])
    result = dict(changed=bool(report.get('changed')), changes=changes)
    if module._diff:
        result['diff'] = dict(
            before=''.join('%s=%s\n' % (c['key'], c['old']) for c in changes),
            after=''.join('%s=%s\n' % (c['key'], c['new']) for c in changes),
            before_header='%s (before)' % printer,
            after_header='%s (after)' % printer,
        )
    module.exit_json(**result)


if __name__ == '__main__':
    main()
