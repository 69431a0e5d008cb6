# -*- coding: utf-8 -*-
# The admin command on the managed host, as every module of the
# collection runs it: found once, each run failing the task
# with the command's own message, its status and the command line.
# Copyright: 2026 The qzprintconf developers
# MIT License (see the collection's README)

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import json
import os

# The admin command's own name, which its messages begin with.
ADMIN_NAME = 'qzprintconf-admin'
# Its exit status for a printer without a folder (and for an instance or
# files that exist or do not).
NO_SUCH_PRINTER = 3


class Admin(object):
    """The admin command on this host."""

    def __init__(self, module, command=None):
        self.module = module
        command = command or module.params.get('admin') or ADMIN_NAME
        if '/' not in command:
            found = module.get_bin_path(command)
        else:
            found = command if os.access(command, os.X_OK) else None
        if found is None or not os.path.isfile(found):
            module.fail_json(msg='%s is not installed on this host' % ADMIN_NAME,
                             cmd=[command], rc=None, stderr='')
        self.command = found

    def call(self, args):
        """(rc, out, err, command line), failing nothing."""
        command = [self.command] + list(args)
        rc, out, err = self.module.run_command(command)
        return rc, out, err, command

    def run(self, args, **result):
        """The standard output of a run that must succeed."""
        rc, out, err, command = self.call(args)
        if rc != 0:
            self.fail(rc, out, err, command, **result)
        return out

    def fail(self, rc, out, err, command, **result):
        self.module.fail_json(msg=err.strip() or out.strip(), rc=rc, cmd=command,
                              stdout=out, stderr=err, **result)

    def run_json(self, args):
        out = self.run(args)
        try:
            return json.JSONDecoder().raw_decode(out.lstrip())[0]
        except ValueError:
            self.module.fail_json(msg='unexpected output from %s %s: %s'
                                  % (self.command, args[0], out.strip()),
                                  rc=0, cmd=[self.command] + list(args), stderr='')

    def printers(self):
        """The printers whose instance exists, as "list" prints them."""
        return [line for line in self.run(['list']).splitlines() if line]

    def has_files(self, printer):
        """Whether the printer's files are there (with or without its
        instance): "show" reads them."""
        return self.call(['show', printer, '--json'])[0] == 0

    def no_such_printer(self, printer):
        """Fails as the admin command fails for a printer it does not
        know, with its message and status."""
        self.module.fail_json(msg='%s: no such printer: %s (see %s list)'
                              % (ADMIN_NAME, printer, ADMIN_NAME),
                              rc=NO_SUCH_PRINTER, cmd=[self.command, 'list'], stderr='')
