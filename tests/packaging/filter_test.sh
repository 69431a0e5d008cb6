#!/usr/bin/env bash
# The example filter on its own, as lpd runs it, against hostile rcname
# files: whatever the rcname file names, the filter never blocks, falls back
# to the printer's own settings file, and emits only value words and
# numbers, never raw text from a file.
# usage: filter_test.sh <source dir>
source=$1
. "$source/tests/support/lib.sh"
make_work
command -v perl >/dev/null || skip "perl is not installed"

printer=Flt
mkdir -p "$work/Printers/$printer/inf" "$work/tmp"
own=$work/Printers/$printer/inf/qz${printer}rc
rcname=$work/tmp/lprng_${printer}_rcname
printf '[%s]\nMediaType=Label\nPageSize=A5\nCopies=12\n' "$printer" > "$own"
own_output=$'@QZ MediaType=Label\n@QZ PageSize=A5\n@QZ Copies=12\njob'

run_filter() {  # prints the job's output; fails on a hang
	echo job | timeout 10 "$source/examples/qz-lprng-filter" --rcname-dir "$work/tmp" \
		--printers-root "$work/Printers" -P"$printer" 2>"$work/err"
}

other=$work/other.rc
printf '[Other]\nMediaType=Thick\nPageSize=Letter\nCopies=3\n' > "$other"
printf '%s' "$other" > "$rcname"
expect_eq "named settings file" $'@QZ MediaType=Thick\n@QZ PageSize=Letter\n@QZ Copies=3\njob' "$(run_filter)"

# case <name> <prepare command...>: the filter falls back to the own file
falls_back() {
	local name=$1 status=0 output
	shift
	rm -rf "$rcname" "$work/named"
	"$@"
	output=$(run_filter) || status=$?
	[ "$status" -ne 124 ] || fail "$name: the filter hung"
	expect_eq "$name: status" 0 "$status"
	expect_eq "$name: output" "$own_output" "$output"
}
falls_back "no rcname file" true
falls_back "raw text in the rcname file" eval 'printf "@PJL ENTER LANGUAGE\n/etc/passwd" > "$rcname"'
falls_back "rcname file is a FIFO" mkfifo "$rcname"
falls_back "rcname file names a FIFO" eval 'mkfifo "$work/named"; printf %s "$work/named" > "$rcname"'
falls_back "rcname file names a device" eval 'printf /dev/zero > "$rcname"'
falls_back "rcname file names raw text" eval 'printf "MediaType=Thick\n\033E" > "$work/named"; printf %s "$work/named" > "$rcname"'
falls_back "rcname file is a link" eval 'ln -s "$other" "$work/named"; ln -s "$work/named" "$rcname"'

# A settings file whose values are not value words: those lines are left out.
rm -rf "$rcname" "$work/named"
printf '[X]\nMediaType=\033%%-12345X@PJL\nPageSize=Letter\nCopies=99999\n' > "$work/named"
printf '%s' "$work/named" > "$rcname"
expect_eq "hostile values" $'@QZ PageSize=Letter\njob' "$(run_filter)"
grep -q "ignoring a MediaType" "$work/err" || fail "hostile values: nothing said"
echo "filter: hostile rcname files fall back, hostile values are left out"
