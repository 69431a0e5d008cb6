#!/usr/bin/env bash
# Runs the bash completion function for sample command lines of an
# installed printer instance and checks the candidates it offers.
# usage: completion_test.sh <tool built with test roots> <source dir>
tool=$(realpath "$1") source=$2
. "$source/tests/packaging/lib.sh"
make_work
printer=Cmp$$
inf=$QZ_TEST_ROOT/Printers/$printer/inf
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer"
mkdir -p "$inf" "$work/bin"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$inf/qz${printer}func"
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$inf/qz${printer}rc"
ln -s "$tool" "$work/bin/qzprintconf_$printer"
PATH=$work/bin:$PATH

set +u  # the completion runs in the user's shell, where nounset is off
. "$source/packaging/qzprintconf.bash-completion"
complete -p "qzprintconf_$printer" | grep -q -- "-F _qzprintconf" ||
	fail "instance not registered"

# candidates <words...>: what completing the last word offers
candidates() {
	COMP_WORDS=("qzprintconf_$printer" "$@")
	COMP_CWORD=$#
	COMPREPLY=()
	_qzprintconf
	echo "${COMPREPLY[*]}"
}

expect_eq "option prefix" "-md" "$(candidates -m)"
expect_eq "options" "-copies -collate -corm -cm -cont" "$(candidates -c)"
expect_eq "value prefix" "Thin Thick Thicker" "$(candidates -md Th)"
expect_eq "second pair" "Letter Legal" "$(candidates -md Thin -pt Le)"
expect_eq "resolution" "600dpi 600x2400dpi" "$(candidates -reso '')"
expect_eq "number option" "" "$(candidates -copies '')"
expect_eq "all options" 22 "$(candidates '' | wc -w)"
touch "$work/settings.rc"
expect_eq "rc file" "$work/settings.rc" "$(candidates -rcfile "$work/sett")"
echo "completion: ok"
