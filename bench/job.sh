#!/usr/bin/env bash
# What a print job costs the queue:
#   - the user-space instructions of one "qzprintconf-admin job" run, as the
#     example filter makes it (valgrind --tool=callgrind; repeatable, unlike
#     timings), for the common cases; target: at most 400,000 each, and the
#     script ends with status 1, after its report, when a row goes over;
#   - the wall time of a 100 MB job through the example filter against the
#     same data through `cat` alone, measured side by side in this one run,
#     the best of several runs of each; target: at most 1.2 times.  Both
#     write to a character device (/dev/null), as lpd's filter writes to a
#     printer's device: a regular file would let cat hand the copy to the
#     kernel whole, which a device never does.  An empty job shows the cost
#     that does not grow with the job: starting the shell, "job" and cat.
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
filter=$(pwd)/examples/qz-lprng-filter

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
printf '[J]\nMediaType=Glossy\nCopies=4\n' > "$root/own-defaults"
chmod 644 "$root/own-defaults"

count() {  # prints the instruction count of one "job" run
	valgrind --tool=callgrind --callgrind-out-file=/dev/null \
		"$admin" job J "$@" 2>&1 >/dev/null |
		sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

row() {  # <label> <rcname content, or - for none> <job arguments...>
	local label=$1 named=$2
	shift 2
	rm -f "$root/tmp/lprng_J_rcname"
	[ "$named" = - ] || printf '%s' "$named" > "$root/tmp/lprng_J_rcname"
	local n
	n=$(count "$@")
	if [ -z "$n" ] || [ "$n" -gt 400000 ]; then
		over+=("$label")
		printf '%-58s %10s  over 400,000\n' "$label" "${n:-no count}"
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
rm -f "$own_defaults"
echo "shared libraries: $(ldd "$admin" | awk '{print $1}' | tr '\n' ' ')"

# A job of $size MB through the filter and through cat, side by side.
head -c "$((size * 1000000))" /dev/urandom > "$root/data"
best() {  # <variable> <seconds>: keeps the smaller
	if awk -v now="$2" -v kept="${!1}" 'BEGIN { exit !(kept == "" || now < kept) }'; then
		printf -v "$1" '%s' "$2"
	fi
}
timed() {  # <data file> <command...>: its wall time
	local data=$1 start end
	shift
	start=$EPOCHREALTIME
	"$@" < "$data" > /dev/null
	end=$EPOCHREALTIME
	awk -v start="$start" -v end="$end" 'BEGIN { printf "%.6f", end - start }'
}
run_filter() {
	sh "$filter" --admin "$admin" -PJ -n"$me" -ZMediaType=Thick,copies=2 2>/dev/null
}
: > "$root/empty"
cat_best='' filter_best='' cat_empty='' filter_empty=''
for _ in 1 2 3 4 5 6 7; do
	best cat_best "$(timed "$root/data" cat)"
	best filter_best "$(timed "$root/data" run_filter)"
	best cat_empty "$(timed "$root/empty" cat)"
	best filter_empty "$(timed "$root/empty" run_filter)"
done
awk -v cat="$cat_empty" -v filter="$filter_empty" 'BEGIN {
	printf "an empty job: cat %.1f ms, filter %.1f ms\n", cat * 1000, filter * 1000 }'
awk -v size="$size" -v cat="$cat_best" -v filter="$filter_best" 'BEGIN {
	printf "%s MB job: cat %.3f s, filter %.3f s: %.2f times (target: at most 1.2)\n",
		size, cat, filter, filter / cat }'
if [ ${#over[@]} -gt 0 ]; then
	printf 'over 400,000 instructions: %s\n' "${over[@]}" >&2
	exit 1
fi
