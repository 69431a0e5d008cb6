#!/usr/bin/env bash
# Hostile and large data files: binary noise, a 50 MB line without a line
# feed, NUL bytes, a 100,000-item brace list, a million comment lines.  Every
# run must end with a documented status and a message of one line, and a
# settings file it rewrites must come out whole.  (Speed and memory on such
# files are measured by bench/hostile_files.sh.)
# usage: hostile_files.sh <tool built with test roots> <source dir>
tool=$(realpath "$1") source=$(realpath "$2")
. "$source/tests/support/robustness_setup.sh" Hst
sample_func=$(cat "$func")
sample_rc=$(cat "$rc")

# run_case <name> <allowed statuses> <args...>: runs the tool, checks it
run_case() {
	local name=$1 allowed=$2 status=0 lines
	shift 2
	"$instance" "$@" >"$work/out" 2>"$work/err" || status=$?
	[[ " $allowed " == *" $status "* ]] ||
		fail "$name: status $status, expected one of $allowed: $(head -c 300 "$work/err")"
	lines=$(grep -c '' "$work/err" || true)
	[ "$lines" -le 1 ] || fail "$name: $lines lines on standard error"
	if [ "$status" -eq 0 ] && [ $# -gt 0 ]; then
		[ "$(grep -c '' "$rc")" -eq 23 ] || fail "$name: settings file not whole"
	fi
	echo "hostile $name: status $status"
}

restore() { printf '%s\n' "$sample_func" > "$func"; printf '%s\n' "$sample_rc" > "$rc"; }

# Capability files.
head -c 5000000 /dev/urandom > "$func"
run_case "capability noise, usage" "0"
run_case "capability noise, setting" "0 11" -md Plain
{ printf '[SelectionItem]\n'; head -c 50000000 /dev/zero | tr '\0' 'x'; } > "$func"
run_case "capability 50 MB line" "0 11 12" -md Plain -copies 2
{ printf '[SelectionItem]\nMediaType={'; seq -f 'w%g,' 100000 | tr -d '\n'; printf 'Plain}\n'; } > "$func"
run_case "capability 100,000 items" "11" -md Plain
{ printf '[SelectionItem]\nMediaType={Pla\0in}\nCopies={"1~99999999999"}\n'; } > "$func"
run_case "capability NUL and huge bound" "2 12" -copies 5
restore

# Settings files.
head -c 5000000 /dev/urandom > "$rc"
run_case "settings noise" "0 5" -md Thin
restore
{ printf '[Big]\n'; seq -f '# comment %g' 1000000; printf 'MediaType=Thick\n'; } > "$rc"
run_case "settings a million comments" "0" -pt Letter
grep -q '^MediaType=Thick$' "$rc" || fail "setting after a million comments lost"
{ printf '[Big]\nMediaType='; head -c 50000000 /dev/zero | tr '\0' 'T'; printf '\nCopies=99999999999\n'; } > "$rc"
run_case "settings 50 MB value" "0" -md Thin
grep -q '^Copies=-1$' "$rc" || fail "huge number not kept in 16 bits"
printf '[Big]\nMediaType=Thick\0Thin\n' > "$rc"
run_case "settings NUL in a value" "0" -pt A4
grep -q '^MediaType=Thick$' "$rc" || fail "value before NUL not taken"
echo "hostile files: all runs ended with a documented status"
