#!/usr/bin/env bash
# Several setting runs at once against one printer while a reader polls the
# settings file the way a print filter opens it: it must never find the file
# missing, empty or partial, and the file is complete at the end.
# usage: concurrency.sh <tool built with test roots> <source dir> [runs per writer]
tool=$(realpath "$1") source=$(realpath "$2") runs=${3:-100}
. "$source/tests/robustness/setup.sh" Par
writers=4

# A settings file as the tool writes it: header, 22 rows, "Language" last.
# Builtins only, so the reader polls as fast as the shell can.
complete_file() {
	local text=$1 feeds
	feeds=${text//[^$'\n']/}
	[ "${#feeds}" -eq 23 ] && [[ $text == "[Sample]"$'\n'* ]] &&
		[[ $text == *$'\n'Language=+([a-z])$'\n' ]]
}
shopt -s extglob

writer() {
	local id=$1 i status failures=0
	local media=(Plain Thin Thick Recycled)
	for ((i = 0; i < runs; i++)); do
		status=0
		"$instance" -md "${media[$(( (i + id) % 4 ))]}" -copies $((i + 1)) \
			>/dev/null 2>>"$work/writer$id.err" || status=$?
		[ "$status" -eq 0 ] || failures=$((failures + 1))
	done
	echo "$failures" > "$work/writer$id.failures"
}

(
	for ((w = 0; w < writers; w++)); do
		writer "$w" &
	done
	wait
	touch "$work/done"
) &

reads=0 bad=0
while [ ! -e "$work/done" ]; do
	text=
	if ! { IFS= read -r -d '' text < "$rc"; } 2>/dev/null && [ -z "$text" ]; then
		bad=$((bad + 1)); echo "settings file missing or empty"
	elif ! complete_file "$text"; then
		bad=$((bad + 1)); echo "settings file partial: ${#text} bytes"
	fi
	reads=$((reads + 1))
done
wait

refused=0
for count in $(cat "$work"/writer*.failures); do  # runs that said why they failed
	refused=$((refused + count))
done
IFS= read -r -d '' text < "$rc" || true
complete_file "$text" || fail "settings file incomplete at the end"
echo "concurrency: $((writers * runs)) runs by $writers writers, $refused refused" \
	"(backup taken by another run), $reads reads, $bad bad reads"
[ -z "$(cat "$work"/writer*.err | grep -v 'cannot open file' || true)" ] ||
	fail "unexpected messages: $(sort -u "$work"/writer*.err)"
[ "$bad" -eq 0 ] || fail "$bad reads found the settings file missing or partial"
