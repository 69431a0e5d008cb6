#!/usr/bin/env bash
# Runs the bash completion functions for sample command lines of an
# installed printer instance and of the admin command, and checks the
# candidates they offer: only value words the printer permits.
# usage: completion_test.sh <tool built with test roots> <its admin command> <source dir>
tool=$(realpath "$1") admin=$(realpath "$2") source=$3
. "$source/tests/support/lib.sh"
make_work
printer=Cmp$$
inf=$QZ_TEST_ROOT/Printers/$printer/inf
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer"
mkdir -p "$inf" "$work/bin"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$inf/qz${printer}func"
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$inf/qz${printer}rc"
cp "$tool" "$work/bin/qzprintconf"
cp "$admin" "$work/bin/qzprintconf-admin"
ln -s qzprintconf "$work/bin/qzprintconf_$printer"
PATH=$work/bin:$PATH

set +u  # the completion runs in the user's shell, where nounset is off
. "$source/packaging/qzprintconf.bash-completion"
complete -p "qzprintconf_$printer" | grep -q -- "-F _qzprintconf" ||
	fail "instance not registered"
complete -p qzprintconf-admin | grep -q -- "-F _qzprintconf_admin" ||
	fail "admin command not registered"

# candidates <command> <words...>: what completing the last word offers
candidates() {
	local cmd=$1
	shift
	COMP_WORDS=("$cmd" "$@")
	COMP_CWORD=$#
	COMPREPLY=()
	if [ "$cmd" = qzprintconf-admin ]; then _qzprintconf_admin; else _qzprintconf; fi
	echo "${COMPREPLY[*]}"
}
instance() { candidates "qzprintconf_$printer" "$@"; }
admin() { candidates qzprintconf-admin "$@"; }

# The sample permits Plain Thin Thick Recycled Env Label Glossy: no Thicker.
expect_eq "option prefix" "-md" "$(instance -m)"
expect_eq "options" "-copies -collate -corm -cm -cont" "$(instance -c)"
expect_eq "value prefix" "Thin Thick" "$(instance -md Th)"
expect_eq "second pair" "Letter Legal" "$(instance -md Thin -pt Le)"
expect_eq "improve: only what is permitted" "OFF QZLessPaperCurl" "$(instance -improve '')"
expect_eq "number option" "" "$(instance -copies '')"
expect_eq "all options" 22 "$(instance '' | wc -w)"
touch "$work/settings.rc"
expect_eq "rc file" "$work/settings.rc" "$(instance -rcfile "$work/sett")"

expect_eq "admin subcommands" "show set" "$(admin s)"
expect_eq "admin printers" "$printer" "$(admin show Cmp)"
expect_eq "admin keys for get" "MediaType" "$(admin get "$printer" Med)"
expect_eq "admin keys for set" "Copies= Collate= Contrast=" "$(admin set "$printer" Co)"
expect_eq "admin values for set" "MediaType=Thin MediaType=Thick" "$(admin set "$printer" MediaType=Th)"
expect_eq "admin flags for set" "--check" "$(admin set "$printer" --c)"
expect_eq "admin keys for values" "MediaType" "$(admin values "$printer" Med)"
echo "completion: ok"
