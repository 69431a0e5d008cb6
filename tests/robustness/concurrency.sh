#!/usr/bin/env bash
# Several setting runs at once against one printer, as scripts and people
# set options side by side:
#   1. four writers, each setting its own option 100 times, while a reader
#      polls the settings file the way a print filter opens it: no run may
#      be refused, no read may find the file missing, empty or partial, and
#      each writer's last value must be in the final file (no lost update);
#   2. four writers whose "-rcfile" paths differ in length, while a reader
#      polls the rcname file: every read holds one whole path.
# usage: concurrency.sh <tool built with test roots> <source dir> [runs per writer]
tool=$(realpath "$1") source=$(realpath "$2") runs=${3:-100}
. "$source/tests/support/robustness_setup.sh" Par
writers=4
shopt -s extglob

# A settings file as the tool writes it: header, 22 rows, "Language" last.
# Builtins only, so the reader polls as fast as the shell can.
complete_file() {
	local text=$1 feeds
	feeds=${text//[^$'\n']/}
	[ "${#feeds}" -eq 23 ] && [[ $text == "[Sample]"$'\n'* ]] &&
		[[ $text == *$'\n'Language=+([a-z])$'\n' ]]
}

# Writer w sets option ${options[w]} to the values ${values_w} in turn.
options=(-md -copies -pt -inslot)
keys=(MediaType Copies PageSize InputSlot)
values_0=(Plain Thin Thick Recycled)
values_2=(A4 Letter Legal Executive)
values_3=(AutoSelect Tray1 Tray2 MPTray)
value_of() {  # <writer> <run>
	local -n list=values_$1
	if [ "$1" -eq 1 ]; then echo $(($2 + 1)); else echo "${list[$(($2 % 4))]}"; fi
}

writer() {  # <id> <settings path> [extra args]: counts refused runs
	local id=$1 path=$2 i status failures=0
	for ((i = 0; i < runs; i++)); do
		status=0
		"$instance" -rcfile "$path" "${options[$id]}" "$(value_of "$id" "$i")" \
			>/dev/null 2>>"$work/writer$id.err" || status=$?
		[ "$status" -eq 0 ] || failures=$((failures + 1))
	done
	echo "$failures" > "$work/writer$id.failures"
}

# Polls $1 until $work/done appears, judging each read with $2.
poll() {
	local path=$1 judge=$2 text
	reads=0 bad=0
	while [ ! -e "$work/done" ]; do
		text=
		if ! { IFS= read -r -d '' text < "$path"; } 2>/dev/null && [ -z "$text" ]; then
			bad=$((bad + 1)); echo "$path missing or empty"
		elif ! "$judge" "$text"; then
			bad=$((bad + 1)); echo "$path partial or spliced: ${text:0:200}"
		fi
		reads=$((reads + 1))
	done
}

refused_runs() {
	local count total=0
	for count in $(cat "$work"/writer*.failures); do
		total=$((total + count))
	done
	echo "$total"
}

# 1. One settings file, four options.
(
	for ((w = 0; w < writers; w++)); do
		writer "$w" "$rc" &
	done
	wait
	touch "$work/done"
) &
poll "$rc" complete_file
wait
refused=$(refused_runs)
IFS= read -r -d '' text < "$rc" || true
complete_file "$text" || fail "settings file incomplete at the end"
lost=0
for ((w = 0; w < writers; w++)); do
	last="${keys[$w]}=$(value_of "$w" $((runs - 1)))"
	grep -qx "$last" "$rc" || { lost=$((lost + 1)); echo "lost: $last"; }
done
echo "concurrency: $((writers * runs)) runs by $writers writers, $refused refused," \
	"$lost lost updates, $reads reads, $bad bad reads"
[ -z "$(cat "$work"/writer*.err)" ] || fail "messages: $(sort -u "$work"/writer*.err)"
[ "$refused" -eq 0 ] || fail "$refused runs were refused"
[ "$lost" -eq 0 ] || fail "$lost writers' last values were lost"
[ "$bad" -eq 0 ] || fail "$bad reads found the settings file missing or partial"

# 2. Settings paths of different lengths, one rcname file.
rm -f "$work"/writer* "$work/done" "$rcname"
paths=()
for ((w = 0; w < writers; w++)); do
	paths+=("$work/$(printf '%*s' $((1 + w * 40)) '' | tr ' ' r)")
	cp "$rc" "${paths[$w]}"
done
whole_path() {
	local path
	for path in "${paths[@]}"; do
		[ "$1" = "$path" ] && return 0
	done
	return 1
}
(
	for ((w = 0; w < writers; w++)); do
		writer "$w" "${paths[$w]}" &
	done
	wait
	touch "$work/done"
) &
for ((i = 0; i < 100000; i++)); do  # until the first run wrote it
	[ -e "$rcname" ] && break
done
poll "$rcname" whole_path
wait
echo "concurrency: $((writers * runs)) runs with paths of ${#paths[0]} to" \
	"${#paths[-1]} characters, $(refused_runs) refused, $reads reads of the rcname file, $bad bad"
[ "$(refused_runs)" -eq 0 ] || fail "runs were refused: $(sort -u "$work"/writer*.err)"
whole_path "$(cat "$rcname")" || fail "rcname file spliced at the end"
[ "$bad" -eq 0 ] || fail "$bad reads found the rcname file spliced or missing"
