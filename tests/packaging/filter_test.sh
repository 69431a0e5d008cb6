#!/usr/bin/env bash
# The example filter on its own, as lpd runs it: LPRng's options in, the
# job's option lines and then the job data, byte for byte, out.  It hands
# -P, -n and -Z to "qzprintconf-admin job" and needs nothing but sh, cat
# and that command; when the command fails, the job is aborted (status 2)
# with the command's message and nothing of the job is printed.  What the
# options are is the admin command's business (e2e_job_test.cpp).  Also:
# the C filter of docs/filter-authors.md builds against an installed tree
# alone and prints what "job" prints for the printer's own settings.
# usage: filter_test.sh <admin command built with the test roots> <build dir>
#        <source dir>
admin=$(realpath "$1") build=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
make_work

filter=$source/examples/qz-lprng-filter
printer=Flt$$
inf=$QZ_TEST_ROOT/Printers/$printer/inf
rcname=$QZ_TEST_ROOT/tmp/lprng_${printer}_rcname
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer" "$rcname"
mkdir -p "$inf" "$QZ_TEST_ROOT/tmp"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$inf/qz${printer}func"
sed "s/^\[Sample\]$/[$printer]/" "$source/sample/Printers/Sample/inf/qzSamplerc" \
	> "$inf/qz${printer}rc"

# Only what the filter may rely on: sh, cat and the admin command.
mkdir "$work/bin"
ln -s "$(command -v sh)" "$work/bin/sh"
ln -s "$(command -v cat)" "$work/bin/cat"
ln -s "$admin" "$work/bin/qzprintconf-admin"

# Job data no filter may touch: binary bytes, NULs, option-like and
# shell-like lines, no final line feed.
head -c 200000 /dev/urandom > "$work/data"
printf '\n-Zmd=Thick\n$(touch %s/ran)\n`touch %s/ran`\000\033E' "$work" "$work" \
	>> "$work/data"

# run_filter <filter arguments...>: the job through the filter, as lpd
# starts it; its output in $work/out, its messages in $work/err.
run_filter() {
	local status=0
	env -i PATH="$work/bin" "$(command -v timeout)" 20 "$work/bin/sh" "$filter" "$@" \
		< "$work/data" > "$work/out" 2> "$work/err" || status=$?
	[ "$status" -ne 124 ] || fail "the filter hung: $*"
	return "$status"
}

# expect_job <what> <admin job arguments...>: the filter's output is
# exactly what "job" prints for them, then the data.
expect_job() {
	local what=$1
	shift
	"$admin" job "$printer" "$@" > "$work/expected" 2>/dev/null ||
		fail "$what: admin job $*"
	cat "$work/data" >> "$work/expected"
	cmp -s "$work/expected" "$work/out" ||
		fail "$what: output differs: $(cmp "$work/expected" "$work/out" 2>&1)"
}

# LPRng's own options around ours, in the order lpd puts them.
lpd_options=(-Apr1 -Cx -Fo -Hhost -Jjob -Kcfx -Lbanner -Qq -aacct -b -c
	-d/var/spool -e"dfA001host" -f"(stdin)" -hhost -jjob -kcfA001 -l66
	-w80 -x0 -y0)

cases=(
	# name | filter arguments | job arguments | its log
	"the printer only|-P$printer||"
	"user and options|-P$printer -nalice -ZMediaType=Thick,copies=2|--user alice --options MediaType=Thick,copies=2|"
	"two -Z joined|-P$printer -Zmd=Thin -Zcopies=3|--options md=Thin,copies=3|"
	"a refused option|-P$printer -Zmd=Thicker,pt=Letter|--options md=Thicker,pt=Letter|qzprintconf-admin: job: left out of the job's options: MediaType: 'Thicker' is not permitted; permitted: Plain Thin Thick Recycled Env Label Glossy"
	"--admin first|--admin $admin -P$printer -Zmd=Label|--options md=Label|"
)
for entry in "${cases[@]}"; do
	IFS='|' read -r name filter_args job_args log <<< "$entry"
	read -ra filter_args <<< "$filter_args"
	read -ra job_args <<< "$job_args"
	run_filter "${lpd_options[@]:0:8}" "${filter_args[@]}" "${lpd_options[@]:8}" ||
		fail "$name: status $? ($(cat "$work/err"))"
	expect_job "$name" "${job_args[@]}"
	expect_eq "$name: log" "$log" "$(cat "$work/err")"
done

# Text a user controls reaches the admin command as data, never as code:
# a user name and options full of shell, and an rcname file holding
# interpreter options.
hostile=(-P"$printer" "-n\$(touch $work/ran)" "-Zmd=Thin,\`touch $work/ran\`;x=\$(id)")
run_filter "${hostile[@]}" || fail "hostile text: status $?"
expect_job "hostile text" --user "\$(touch $work/ran)" \
	--options "md=Thin,\`touch $work/ran\`;x=\$(id)"
printf -- '-M5;system("touch %s/ran")' "$work" > "$rcname"
run_filter -P"$printer" -nroot || fail "-M rcname text: status $?"
expect_job "-M rcname text" --user root
[ ! -e "$work/ran" ] || fail "text from a job or the rcname file ran as code"

# When "job" fails, the job is aborted, with its message in the log.
status=0
run_filter -PNo$$Printer || status=$?
expect_eq "no such printer: status" 2 "$status"
expect_eq "no such printer: output" "" "$(cat "$work/out")"
grep -q "No$$Printer" "$work/err" || fail "no such printer: message: $(cat "$work/err")"
mv "$inf/qz${printer}func" "$work/func"
status=0
run_filter -P"$printer" || status=$?
expect_eq "no capability file: status" 2 "$status"
expect_eq "no capability file: output" "" "$(cat "$work/out")"
grep -q "qz${printer}func" "$work/err" || fail "no capability file: message: $(cat "$work/err")"
mv "$work/func" "$inf/qz${printer}func"
status=0
run_filter -nalice || status=$?
expect_eq "no -P: status" 2 "$status"
grep -q "no printer name" "$work/err" || fail "no -P: message: $(cat "$work/err")"

# The filter authors' C filter and its CMakeLists.txt, as the page shows
# them, built against a staged installation with nothing but what
# find_package gives it.
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null || fail "staged install"
mkdir "$work/cfilter"
page=$source/docs/filter-authors.md
sed -n '/^```c$/,/^```$/{/^```/d;p}' "$page" > "$work/cfilter/options.c"
grep -q LoadFuncFile "$work/cfilter/options.c" || fail "no C filter in $page"
sed -n '/^```cmake$/,/^```$/{/^```/d;p}' "$page" > "$work/cfilter/CMakeLists.txt"
grep -q 'find_package(qzfiletool' "$work/cfilter/CMakeLists.txt" || fail "no CMakeLists.txt in $page"
echo 'target_compile_options(options PRIVATE -Wall -Werror)' >> "$work/cfilter/CMakeLists.txt"
timeout 120 cmake -S "$work/cfilter" -B "$work/cfilter/build" -DCMAKE_PREFIX_PATH="$stage/usr" \
	>/dev/null || fail "the C filter: find_package(qzfiletool)"
timeout 120 cmake --build "$work/cfilter/build" >/dev/null || fail "the C filter does not build"
# A value the capability file does not permit, which both leave out.
rm -f "$rcname"
sed -i 's/^MediaType=.*/MediaType=Thicker/' "$inf/qz${printer}rc"
expected=$("$admin" job "$printer" 2>/dev/null) || fail "admin job for the C filter"
grep -qx 'PageSize=A4' <<< "$expected" || fail "admin job: $expected"
! grep -q '^MediaType=' <<< "$expected" || fail "admin job printed a forbidden value"
output=$(timeout 20 "$work/cfilter/build/options" "$inf/qz${printer}func" "$inf/qz${printer}rc") ||
	fail "the C filter failed"
expect_eq "the C filter" "$expected" "$output"
echo "filter: job options and data pass through; hostile text stays data; failures abort the job; the C filter builds installed"
