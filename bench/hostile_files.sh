#!/usr/bin/env bash
# Throughput and peak memory of the tool on large data files (1 MB to
# 200 MB): comment lines, one line without a line feed, binary noise, long
# brace lists.  Each is compared with `wc -l` on the same file, the floor of
# any line reader; the target is to stay within 3x of it.  Peak RSS must
# stay flat as the files grow: the tool reads in fixed-size pieces.
# Usage: bench/hostile_files.sh [build dir] [largest size in MB]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v /usr/bin/time >/dev/null || { echo "needs GNU time (apt-get install time)" >&2; exit 1; }

build=${1:-build-bench}
largest=${2:-200}
root=$(pwd)/$build/hostile
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
	-DQZ_PRINTERS_ROOT="$root/Printers" -DQZ_RCNAME_DIR="$root/tmp" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -rf "$root" && mkdir -p "$root/tmp" "$root/Printers/H/inf"
trap 'rm -rf "$root"' EXIT
ln -s "$(pwd)/$build/src/qzprintconf" "$root/qzprintconf_H"
func=$root/Printers/H/inf/qzHfunc
rc=$root/Printers/H/inf/qzHrc
sample=sample/Printers/Sample/inf

# The files are made without a pipe that its reader closes early: where
# SIGPIPE is ignored, the writer would say "Broken pipe" for each.
make_file() {  # <kind> <MB> <path>
	local bytes=$(($2 * 1000000)) path=$3
	case $1 in
	comments) repeated "$path" '' $'# a comment line of the capability file, fairly long\n' ;;
	one-line) repeated "$path" $'[SelectionItem]\n' x ;;
	noise) head -c "$bytes" /dev/urandom > "$path" ;;
	lists) repeated "$path" '' $'MediaType={Plain,Thin,Thick,Recycled,Label,Glossy,Env,BOND}\n' ;;
	esac
}
repeated() {  # <path> <first> <text>: <first>, then <text> over and over, to $bytes
	printf '%s' "$3" > "$1.unit"
	while [ "$(stat -c %s "$1.unit")" -lt "$bytes" ]; do
		cat "$1.unit" "$1.unit" > "$1.twice"
		mv "$1.twice" "$1.unit"
	done
	{ printf '%s' "$2"; cat "$1.unit"; } > "$1"
	rm "$1.unit"
	truncate -s "$bytes" "$1"
}

# "<seconds> <peak RSS KB>" of a command: the best of three wall-clock
# times (microsecond clock), and the peak RSS GNU time reports.
measure() {
	local best= start end elapsed i
	for i in 1 2 3; do
		start=$EPOCHREALTIME
		"$@" >/dev/null 2>&1 || true
		end=$EPOCHREALTIME
		elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
		best=$(awk -v a="${best:-$elapsed}" -v b="$elapsed" 'BEGIN { print (b < a) ? b : a }')
	done
	/usr/bin/time -f '%M' -o "$root/time" "$@" >/dev/null 2>&1 || true
	echo "$best $(tail -n 1 "$root/time")"
}

mbps() { awk -v mb="$1" -v s="$2" 'BEGIN { printf "%.0f", mb / s }'; }

printf '%-9s %6s %10s %10s %10s %8s %10s\n' file MB "tool MB/s" "wc MB/s" "ratio" "RSS KB" status
worst=0
for kind in comments one-line noise lists; do
	for mb in 1 10 50 "$largest"; do
		make_file "$kind" "$mb" "$func"
		cp "$sample/qzSamplerc" "$rc"
		cat "$func" >/dev/null  # both read it from the page cache
		status=0
		"$root/qzprintconf_H" -md Plain >/dev/null 2>&1 || status=$?
		cp "$sample/qzSamplerc" "$rc"
		read -r tool_s tool_kb <<<"$(measure "$root/qzprintconf_H" -md Plain)"
		read -r wc_s _ <<<"$(measure wc -l "$func")"
		tool_rate=$(mbps "$mb" "$tool_s") wc_rate=$(mbps "$mb" "$wc_s")
		ratio=$(awk -v a="$wc_rate" -v b="$tool_rate" 'BEGIN { printf "%.1f", a / b }')
		printf '%-9s %6s %10s %10s %9sx %8s %10s\n' "$kind" "$mb" "$tool_rate" \
			"$wc_rate" "$ratio" "$tool_kb" "$status"
		if [ "$mb" -ge 50 ]; then
			worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN { print (b > a) ? b : a }')
		fi
	done
done
verdict=$(awk -v worst="$worst" 'BEGIN { if (worst > 3) print " OVER" }')
echo "worst ratio to wc -l on files of 50 MB and more: ${worst}x (target: 3x)$verdict"
