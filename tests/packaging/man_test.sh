#!/usr/bin/env bash
# The man pages render without warnings.
# usage: man_test.sh <source dir>
source=$1
. "$source/tests/support/lib.sh"
command -v man >/dev/null || skip "man is not installed (apt-get install man-db)"
for page in "$source"/docs/*.1; do
	warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
	[ -z "$warnings" ] || fail "$page: $warnings"
	MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "EXIT STATUS" ||
		fail "$page does not render"
done
echo "man pages: ok"
