#!/usr/bin/env bash
# What a print job costs the queue:
#   - the user-space instructions of one "qzprintconf-admin job" run and of
#     one filter run (valgrind --tool=callgrind; repeatable, unlike
#     timings), for the common cases; budget: at most 350,000 for a job
#     that reads only the printer's settings or a named file, at most
#     400,000 with own defaults, -Z options or a preset; the script ends with status
#     1, after its report, when a row goes over;
#   - the wall time of the filter, measured side by side with its yardstick
#     in this one run, the median of several runs of each: a 100 MB job
#     against the same data through `cat` alone (target: at most 1.1
#     times), an empty job against /bin/true (at most 1.5 times: what does
#     not grow with the job, mostly starting a process).  Both write to a
#     character device (/dev/null), as lpd's filter writes to a printer's
#     device.  The machine may be shared, so a ratio over its target is
#     reported with the word OVER on its line, not failed.
# Usage: bench/job.sh [build dir] [job size in MB]   (default: build-bench 100)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }

build=${1:-build-bench}
size=${2:-100}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
# The queue's files where lpd's filter user can reach them, whatever folder
# the checkout is in: under /tmp, named after the build tree.
root=/tmp/qzprintconf-bench-$(printf '%s' "$build" | md5sum | cut -c1-12)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
	-DQZ_PRINTERS_ROOT="$root/Printers" -DQZ_RCNAME_DIR="$root/tmp" \
	-DQZ_DEFAULTS_DIR="$root/defaults" -DQZ_LPD_CONF="$root/lpd.conf" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
admin=$build/src/qzprintconf-admin
filter=$build/src/qz-lprng-filter

rm -rf "$root" && mkdir -p "$root/tmp" "$root/Printers/J/inf"
chmod 755 "$root" "$root/tmp" "$root/Printers" "$root/Printers/J" "$root/Printers/J/inf"
mkdir -m 1733 "$root/defaults"
trap 'rm -rf "$root"' EXIT
cp sample/Printers/Sample/inf/qzSamplefunc "$root/Printers/J/inf/qzJfunc"
sed 's/^\[Sample\]$/[J]/' sample/Printers/Sample/inf/qzSamplerc > "$root/Printers/J/inf/qzJrc"
# A user's own settings file, named by the rcname file.
me=$(id -un)
sed 's/^MediaType=.*/MediaType=Label/' "$root/Printers/J/inf/qzJrc" > "$root/mine.rc"
chmod 644 "$root/mine.rc"
# The job user's own defaults, put in place for the rows that read them.
own_defaults=$root/defaults/J.$(id -u)
# As "defaults" writes them: the user's name recorded, and checked.
printf '[J]\n# user: %s\nMediaType=Glossy\nCopies=4\n' "$me" > "$root/own-defaults"
chmod 644 "$root/own-defaults"

# count <program> <arguments...>: the instruction count of one run, with
# an empty job on its standard input.
count() {
	valgrind --tool=callgrind --callgrind-out-file=/dev/null \
		"$@" 2>&1 >/dev/null < /dev/null |
		sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# row <label> <rcname content, or - for none> <job arguments...>: one
# "job" run; as filter_row, one filter run with lpd's arguments.
row() {
	counted "$1" "$2" "$admin" job J "${@:3}"
}
filter_row() {
	counted "$1" "$2" "$filter" "${@:3}"
}
counted() {  # <label> <rcname content, or - for none> <program and arguments...>
	local label=$1 named=$2 budget=350000 n
	shift 2
	# Own defaults (a row's label says so) or -Z options cost more.
	case "$label $*" in *defaults* | *-Z* | *--options*) budget=400000 ;; esac
	rm -f "$root/tmp/lprng_J_rcname"
	[ "$named" = - ] || printf '%s' "$named" > "$root/tmp/lprng_J_rcname"
	n=$(count "$@")
	if [ -z "$n" ] || [ "$n" -gt "$budget" ]; then
		over+=("$label")
		printf '%-58s %10s  over %s\n' "$label" "${n:-no count}" "$budget"
	else
		printf '%-58s %10s\n' "$label" "$n"
	fi
}
over=()

printf '%-58s %10s\n' "job run" "instructions"
row "names the printer's own file, -Z options" "$root/Printers/J/inf/qzJrc" \
	--user "$me" --options MediaType=Thick,copies=2
row "no rcname file, no user" -
row "the job user's own file" "$root/mine.rc" --user "$me"
row "another user's file" "$root/mine.rc" --user nobody
row "a refused -Z item, JSON" - --user "$me" --options md=Thicker,pt=A5 --json
# The user's own defaults, judged as the filter's user would open them:
# the one lpd.conf names (this user), or lpd's own default, daemon, looked
# up by name.
# A row whose job leaves the defaults out (the filter's user cannot reach
# them) would measure something else: it counts as failed.
defaults_row() {  # as row
	local label=$1 named=$2
	shift 2
	[ "$named" = - ] || printf '%s' "$named" > "$root/tmp/lprng_J_rcname"
	if ! "$admin" job J "$@" 2>/dev/null | grep -qx 'Copies=4'; then
		over+=("$label (the defaults were not read)")
		printf '%-58s %10s\n' "$label" "defaults not read"
		return
	fi
	row "$label" "$named" "$@"
}
cp "$root/own-defaults" "$own_defaults"
printf 'user=%s\n' "$me" > "$root/lpd.conf"
defaults_row "own defaults, lpd.conf names the filter user ($me)" - --user "$me"
rm -f "$root/lpd.conf"
defaults_row "own defaults, no lpd.conf: filter user daemon" - --user "$me"
defaults_row "own defaults, own file, -Z options, filter user daemon" "$root/mine.rc" \
	--user "$me" --options PageSize=A5,duplex=DuplexTumble
# Root's preset, picked with -Z over the own defaults: the user's own
# preset of that name is looked for first.  A row whose job leaves the
# preset out counts as failed.
printf '[J]\nMediaType=Thin\nCopies=5\n' > "$root/Printers/J/inf/qzJ.draft.preset"
chmod 644 "$root/Printers/J/inf/qzJ.draft.preset"
if "$admin" job J --user "$me" --options preset=draft 2>/dev/null | grep -qx 'Copies=5'; then
	row "own defaults, root's preset (-Z preset=draft)" - --user "$me" --options preset=draft
else
	over+=("root's preset (the preset was not read)")
	printf '%-58s %10s\n' "root's preset" "preset not read"
fi
rm -f "$root/Printers/J/inf/qzJ.draft.preset"
# The filter as lpd starts it, LPRng's own flags around ours.
lpd_flags=(-Aj@host+1 -CA -Hhost -Jjob -Qj -aacct -b5 -d"$root" -edfA001host -hhost
	-j1 -l66 -w80 -x0 -y0)
filter_row "filter: own defaults, own file, -Z options, filter user daemon" \
	"$root/mine.rc" "${lpd_flags[@]}" -PJ -n"$me" -ZPageSize=A5,duplex=DuplexTumble
rm -f "$own_defaults"
filter_row "filter: the printer's own file, -Z options" "$root/Printers/J/inf/qzJrc" \
	"${lpd_flags[@]}" -PJ -n"$me" -ZMediaType=Thick,copies=2
filter_row "filter: no rcname file, no user" - "${lpd_flags[@]}" -PJ
filter_row "filter: CUPS names in -Z, a refused one noted" - "${lpd_flags[@]}" -PJ \
	-n"$me" -Zmedia=A5,sides=two-sided-long-edge,print-color-mode=monochrome,number-up=2
echo "shared libraries: $(ldd "$admin" | awk '{print $1}' | tr '\n' ' ')"
echo "filter's shared libraries: $(ldd "$filter" | awk '{print $1}' | tr '\n' ' ')"

# A job of $size MB through the filter and through cat, and an empty one
# through the filter and /bin/true, side by side.
head -c "$((size * 1000000))" /dev/urandom > "$root/data"
: > "$root/empty"
timed() {  # <data file> <command...>: its wall time in seconds
	local data=$1 start end
	shift
	start=$EPOCHREALTIME
	"$@" < "$data" > /dev/null
	end=$EPOCHREALTIME
	awk -v start="$start" -v end="$end" 'BEGIN { printf "%.6f\n", end - start }'
}
median() {  # <seconds>...
	printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
		printf "%.6f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
run_filter() {
	"$filter" "${lpd_flags[@]}" -PJ -n"$me" -ZMediaType=Thick,copies=2 2>/dev/null
}
cat_runs=() filter_runs=() true_runs=() empty_runs=()
for _ in $(seq 9); do
	cat_runs+=("$(timed "$root/data" cat)")
	filter_runs+=("$(timed "$root/data" run_filter)")
	true_runs+=("$(timed "$root/empty" /bin/true)")
	empty_runs+=("$(timed "$root/empty" run_filter)")
done
# ratio <what> <yardstick's name> <yardstick's median> <filter's median>
# <target> <unit scale> <unit>
ratio() {
	awk -v what="$1" -v name="$2" -v base="$3" -v filter="$4" -v target="$5" \
		-v scale="$6" -v unit="$7" 'BEGIN {
		r = filter / base
		printf "%s: %s %.3f %s, filter %.3f %s: %.2f times (target: at most %s)%s\n",
			what, name, base * scale, unit, filter * scale, unit, r, target,
			(r > target ? " OVER" : "") }'
}
ratio "$size MB job, median of ${#cat_runs[@]}" cat "$(median "${cat_runs[@]}")" \
	"$(median "${filter_runs[@]}")" 1.1 1 s
ratio "empty job, median of ${#true_runs[@]}" /bin/true "$(median "${true_runs[@]}")" \
	"$(median "${empty_runs[@]}")" 1.5 1000 ms
if [ ${#over[@]} -gt 0 ]; then
	printf 'over its instruction budget: %s\n' "${over[@]}" >&2
	exit 1
fi
