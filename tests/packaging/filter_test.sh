#!/usr/bin/env bash
# The LPRng filter program on its own, as lpd runs it: LPRng's options in,
# the job's option lines (what "qzprintconf-admin job" prints for the
# job) and then the job data, byte for byte, out; from a file or a pipe
# to a file, a pipe or a device, an empty job too.  It runs with an empty
# environment: no shell, no other program.  Text a user controls stays
# data.  When the options cannot be had, the job is aborted (status 2)
# with the reason and nothing of it is printed; when the data cannot be
# written, lpd is told to try again (status 1); a job that asks lpd for
# copies of its data is aborted, pointing at -Z copies=N.  What the
# options are is the admin command's business (e2e_job_test.cpp).  Also:
# the C filter of docs/filter-authors.md builds against an installed tree
# alone and prints what "job" prints for the printer's own settings.
# usage: filter_test.sh <filter> <admin command, both built with the test
#        roots> <build dir> <source dir>
filter=$(realpath "$1") admin=$(realpath "$2") build=$(realpath "$3") source=$(realpath "$4")
. "$source/tests/support/lib.sh"
make_work

printer=Flt$$
inf=$QZ_TEST_ROOT/Printers/$printer/inf
rcname=$QZ_TEST_ROOT/tmp/lprng_${printer}_rcname
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer" "$rcname"
mkdir -p "$inf" "$QZ_TEST_ROOT/tmp"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$inf/qz${printer}func"
sed "s/^\[Sample\]$/[$printer]/" "$source/sample/Printers/Sample/inf/qzSamplerc" \
	> "$inf/qz${printer}rc"

# Job data no filter may touch: binary bytes, NULs, option-like and
# shell-like lines, no final line feed.
head -c 200000 /dev/urandom > "$work/data"
printf '\n-Zmd=Thick\n$(touch %s/ran)\n`touch %s/ran`\000\033E' "$work" "$work" \
	>> "$work/data"
timeout=$(command -v timeout)

# run_filter <filter arguments...>: the job through the filter, as lpd
# starts it but with nothing in its environment; its output in $work/out,
# its messages in $work/err.  $data: the job's data (default $work/data).
run_filter() {
	local status=0
	env -i "$timeout" 20 "$filter" "$@" < "${data:-$work/data}" > "$work/out" \
		2> "$work/err" || status=$?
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
	cat "${data:-$work/data}" >> "$work/expected"
	cmp -s "$work/expected" "$work/out" ||
		fail "$what: output differs: $(cmp "$work/expected" "$work/out" 2>&1)"
}

# LPRng's own options around ours, in the order lpd puts them.
lpd_options=(-Apr1 -Cx -Fo -Hhost -Jjob -Kcfx -Lbanner -Qq -aacct -b -c
	-d/var/spool -e"dfA001host" -f"(stdin)" -hhost -j512 -kcfA001 -l66
	-w80 -x0 -y0)

cases=(
	# name | filter arguments | job arguments | its log
	"the printer only|-P$printer||"
	"user and options|-P$printer -nalice -ZMediaType=Thick,copies=2|--user alice --options MediaType=Thick,copies=2|"
	"two -Z joined|-P$printer -Zmd=Thin -Zcopies=3|--options md=Thin,copies=3|"
	"a refused option|-P$printer -Zmd=Thicker,pt=Letter|--options md=Thicker,pt=Letter|qz-lprng-filter: job 512: left out of the job's options: MediaType: 'Thicker' is not permitted; permitted: Plain Thin Thick Recycled Env Label Glossy"
	"--admin of an older entry|--admin /nonexistent/qzprintconf-admin -P$printer -Zmd=Label|--options md=Label|"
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

# Every note names the job as lpd gave it (-j number, -n user, -h host),
# whatever it says; text from lpd stays on its one line.  <LF>: a line
# feed in an argument.  name|filter arguments|its log, lines joined by ~
left="qz-lprng-filter: job 20 of carol@ws2: left out of the job's options:"
notes=(
	"number, user and host|-j17 -nalice -hws1 -Zmd=Thicker|qz-lprng-filter: job 17 of alice@ws1: left out of the job's options: MediaType: 'Thicker' is not permitted; permitted: Plain Thin Thick Recycled Env Label Glossy"
	"number only|-j18 -Zsides=both|qz-lprng-filter: job 18: left out of the job's options: sides: 'both' maps to nothing of this printer's (one of: one-sided two-sided-long-edge two-sided-short-edge)"
	"user only, an item of any kind|-nbob -Zstaple=yes|qz-lprng-filter: job of bob: left out of the job's options: unknown key: 'staple'"
	"a user name that breaks lines|-j19 -nev<LF>il -Znumber-up=2|qz-lprng-filter: job 19 of ev\x0ail: left out of the job's options: number-up: this printer has no option for it"
	"two notes|-j20 -ncarol -hws2 -Zmedia=Foil,copies=0|$left media: 'Foil' maps to nothing of this printer's (a word of PageSize, MediaType, InputSlot)~$left Copies: 0 is outside 1..999"
	"an aborted job|-j21 -ndave -PNo$$Printer|qz-lprng-filter: job 21 of dave: no such printer: No$$Printer (see qzprintconf-admin list)"
)
for entry in "${notes[@]}"; do
	IFS='|' read -r name arguments log <<< "$entry"
	read -ra arguments <<< "$arguments"
	arguments=("${arguments[@]//<LF>/$'\n'}")
	run_filter -P"$printer" "${arguments[@]}" || true
	expect_eq "$name: log" "${log//\~/$'\n'}" "$(cat "$work/err")"
done

# Every way the data may come and go: the kernel's copies and the buffer
# each carry it whole.  <name>|<command whose output is the job's>
: > "$work/empty"
ways=(
	"file to pipe|env -i $filter -P$printer < $work/data | cat"
	"pipe to file|cat $work/data | env -i $filter -P$printer > $work/via-file && cat $work/via-file"
	"pipe to pipe|cat $work/data | env -i $filter -P$printer | cat"
	"file to a device|env -i $filter -P$printer < $work/data > /dev/stdout | cat"
	"empty file to file|env -i $filter -P$printer < $work/empty > $work/via-file && cat $work/via-file"
	"empty pipe to pipe|cat $work/empty | env -i $filter -P$printer | cat"
)
for entry in "${ways[@]}"; do
	name=${entry%%|*}
	input=$work/data
	case $name in empty*) input=$work/empty ;; esac
	"$timeout" 20 bash -c "${entry#*|}" > "$work/out" 2> "$work/err" ||
		fail "$name: status $? ($(cat "$work/err"))"
	data=$input expect_job "$name"
done

# Text a user controls reaches the job's resolution as data, never as
# code: a user name and options full of shell, and an rcname file holding
# interpreter options.
hostile=(-P"$printer" "-n\$(touch $work/ran)" "-Zmd=Thin,\`touch $work/ran\`;x=\$(id)")
run_filter "${hostile[@]}" || fail "hostile text: status $?"
expect_job "hostile text" --user "\$(touch $work/ran)" \
	--options "md=Thin,\`touch $work/ran\`;x=\$(id)"
printf -- '-M5;system("touch %s/ran")' "$work" > "$rcname"
run_filter -P"$printer" -nroot || fail "-M rcname text: status $?"
expect_job "-M rcname text" --user root
[ ! -e "$work/ran" ] || fail "text from a job or the rcname file ran as code"

# When the options cannot be had, the job is aborted (2), nothing of it
# printed, the reason in the log.  <name>|<setup>|<arguments>|<in the log>
aborted=(
	"no such printer|:|-PNo$$Printer|no such printer: No$$Printer"
	"no capability file|mv $inf/qz${printer}func $work/func|-P$printer|qz${printer}func"
	"no -P|mv $work/func $inf/qz${printer}func|-nalice|no printer name (-P)"
	"an invalid printer name|:|-P../$printer|invalid printer name"
)
for entry in "${aborted[@]}"; do
	IFS='|' read -r name setup arguments message <<< "$entry"
	eval "$setup"
	status=0
	run_filter "$arguments" || status=$?
	expect_eq "$name: status" 2 "$status"
	expect_eq "$name: output" "" "$(cat "$work/out")"
	grep -qF -- "$message" "$work/err" || fail "$name: message: $(cat "$work/err")"
done

# lpd runs the filter once per copy of the data file and says so only in
# the job's hold file, in the environment (LPRng's HF, its line
# hfdatafiles: entries end at \1, fields at \2).  lpr lists a copied file
# once per copy, another client once with a count; one copy, or other
# files copied, print.  Counts a long does not hold, alone or added up,
# are refused as such, never wrapped into one that prints.
entry() { printf 'copies=0x%s\002dftransfername=%s\002format=f\002N=(stdin)\001' "$1" "$2"; }
asks() { echo "qz-lprng-filter: the job asks for $1 copies of its data (lpr -#$1): ask for copies with lpr -Z copies=$1"; }
uncounted="qz-lprng-filter: the job asks for more copies of its data than can be counted (lpr -#): ask for copies with lpr -Z copies=N"
most=7fffffffffffffff  # the largest long
copies=(  # name|the hold file's entries|the filter's message ("": it prints)
	"lpr -#3|$(entry 1 dfA001host)$(entry 1 dfA001host)$(entry 1 dfA001host)|$(asks 3)"
	"a count from another client|$(entry 2 dfA001host)|$(asks 2)"
	"one copy|$(entry 1 dfA001host)|"
	"another file copied|$(entry 1 dfA001host)$(entry 4 dfB001host)|"
	"counts adding up to the largest long|$(entry 7ffffffffffffffe dfA001host)$(entry 1 dfA001host)|$(asks 9223372036854775807)"
	"the largest long twice|$(entry $most dfA001host)$(entry $most dfA001host)|$uncounted"
	"the largest long and one more|$(entry $most dfA001host)$(entry 1 dfA001host)|$uncounted"
	"a count past the largest long|$(entry 10000000000000000 dfA001host)|$uncounted"
)
for entry in "${copies[@]}"; do
	IFS='|' read -r name list message <<< "$entry"
	status=0
	env -i HF="A=root@host+1"$'\n'"hfdatafiles=$list"$'\n'"size=5" "$timeout" 20 "$filter" -P"$printer" -edfA001host \
		< "$work/data" > "$work/out" 2> "$work/err" || status=$?
	if [ -z "$message" ]; then
		expect_eq "$name: status" 0 "$status"
		expect_job "$name"
		continue
	fi
	expect_eq "$name: status" 2 "$status"
	expect_eq "$name: output" "" "$(cat "$work/out")"
	expect_eq "$name: message" "$message" "$(cat "$work/err")"
done

# A printer that does not take the data (a full device, a reader gone):
# lpd tries the job again later (1), it is not aborted.  More data than
# any pipe holds, so the write meets the closed end.
head -c 8M /dev/zero > "$work/big"
for way in "to a full device|> /dev/full" "to a closed pipe|| head -c 10 > /dev/null"; do
	name=${way%%|*}
	"$timeout" 20 bash -c "{ env -i $filter -P$printer < $work/big 2> $work/err; \
		echo \$? > $work/status; } ${way#*|}" ||
		fail "$name: the pipeline failed"
	expect_eq "$name: status" 1 "$(cat "$work/status")"
	grep -q "^qz-lprng-filter: cannot write the" "$work/err" ||
		fail "$name: message: $(cat "$work/err")"
done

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
echo "filter: job options and data pass through every way; hostile text stays data; failures abort the job; write failures are retried; the C filter builds installed"
