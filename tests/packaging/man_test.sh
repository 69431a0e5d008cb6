#!/usr/bin/env bash
# The man pages render without warnings, and pass mandoc's lint.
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
# mandoc's lint reads what man passes over, such as a date it cannot parse.
if command -v mandoc >/dev/null; then
	for page in "$source"/docs/*.1; do
		findings=$(timeout 60 mandoc -T lint -W warning "$page" 2>&1) ||
			fail "mandoc -T lint: $findings"
		[ -z "$findings" ] || fail "mandoc -T lint: $findings"
	done
else
	[ "${CI:-}" != true ] || fail "mandoc is not installed (scripts/deps.sh test installs it)"
	echo "mandoc is not installed: man pages not linted"
fi
echo "man pages: ok"
