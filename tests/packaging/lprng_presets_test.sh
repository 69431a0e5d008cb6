#!/usr/bin/env bash
# Presets through a real LPRng queue, for three users who are not root,
# each round's jobs submitted at once:
#   - root's preset "draft" reaches a job sent to the preset's queue
#     (PRINTER_draft, from "printcap PRINTER/draft") with no -Z at all, and
#     a job of "-Z preset=draft,copies=2" with two copies;
#   - a user's own "draft" hides root's for that user's jobs alone, through
#     the preset's queue and through "-Z preset=draft" alike;
#   - a job of the printer's own queue with no preset gets none of it;
#   - root's "set PRINTER/draft --reset KEY", "set PRINTER --reset KEY"
#     and the preset's removal between rounds reach the next round's jobs;
#   - every job prints exactly what root's preview ("job --user --options")
#     says.
# The queue, lpd and its private mount namespace: support/lprng_queue.sh.
# usage: lprng_presets_test.sh <tool> <admin> <filter> <source dir>
#        (programs built with shared roots)
tool=$(realpath "$1") admin=$(realpath "$2") filter=$(realpath "$3") source=$(realpath "$4")
. "$source/tests/support/lib.sh"
. "$source/tests/support/lprng_queue.sh"
[ ${#users[@]} -ge 3 ] || fail "needs three users besides root and $daemon_user"
user_a=${users[0]} user_b=${users[1]} user_c=${users[2]}
qzadmin=$work/bin/qzprintconf-admin
queue=${printer}_draft
at_exit "$qzadmin" remove "$printer" --purge

"$qzadmin" set "$printer" MediaType=Recycled PageSize=Letter InputSlot=Tray1 Copies=3 \
	>/dev/null || fail "root's set"
"$qzadmin" set "$printer/draft" MediaType=Thin InputSlot=Tray2 Duplex=DuplexTumble \
	QZResolution=600dpi >/dev/null || fail "root's set of the preset draft"
as_user "$user_b" timeout 10 "$qzadmin" defaults "$printer/draft" MediaType=Label Copies=5 \
	>/dev/null || fail "$user_b's own preset draft"

# The preset's queue as "printcap" prints it, its spool folder under the
# test's folder; lpd, already running, reads the printcap again.
"$qzadmin" printcap "$printer/draft" > "$work/entry" || fail "printcap $printer/draft"
mkdir -p "$work/spool/$queue"
chown "$daemon_user" "$work/spool/$queue"
chmod 700 "$work/spool/$queue"
sed "s|:sd=/var/spool/lpd/$queue\$|:sd=$work/spool/$queue|" "$work/entry" >> "$work/printcap"
grep -q "^$queue:sd=$work/spool/$queue\$" "$work/printcap" ||
	fail "the spool folder was not moved: $(cat "$work/printcap")"
timeout 10 lpc reread >/dev/null 2>&1 || fail "lpc reread: $(queue_log)"

# printed <text>: the lines the filter wrote ahead of that job's text,
# once it is there.  Jobs follow each other in the output file; only their
# texts hold blanks.
printed() {
	local text=$1
	for _ in $(seq 120); do
		! grep -qxF "$text" "$work/out/job" || break
		sleep 0.5
	done
	awk -v text="$text" '$0 == text { printf "%s", block; found = 1; exit }
		/ / { block = ""; next }
		{ block = block $0 "\n" }
		END { exit !found }' "$work/out/job" ||
		fail "job '$text' never printed: $(queue_log)"
}

# check_round <round> <job>...: each job, "<user>|<queue>|<-Z list or
# ->|<lines it prints>", is submitted at once; then each printed root's
# preview of it (the preset queue's preset=draft ahead of its own -Z),
# and those lines among it.
check_round() {
	local round=$1 i user to options lines text block list arguments expected line
	shift
	local rows=("$@") pids=()
	for i in "${!rows[@]}"; do
		IFS='|' read -r user to options lines <<< "${rows[i]}"
		text="round $round: job $i of $user to $to"
		# submit_job sends to $printer: here, the row's queue.
		if [ "$options" = - ]; then
			printer=$to submit_job "$user" "$text" &
		else
			printer=$to submit_job "$user" "$text" -Z "$options" &
		fi
		pids+=($!)
	done
	for i in "${!pids[@]}"; do
		wait "${pids[i]}" || fail "round $round: lpr did not take job $i"
	done
	for i in "${!rows[@]}"; do
		IFS='|' read -r user to options lines <<< "${rows[i]}"
		text="round $round: job $i of $user to $to"
		block=$(printed "$text")
		list=$options
		if [ "$to" = "$queue" ]; then
			list=preset=draft
			[ "$options" = - ] || list+=,$options
		fi
		arguments=(--user "$user")
		[ "$list" = - ] || arguments+=(--options "$list")
		expected=$("$qzadmin" job "$printer" "${arguments[@]}" 2>/dev/null) ||
			fail "$text: admin job"
		expect_eq "$text: root's preview against the job" "$expected" "$block"
		for line in $lines; do
			grep -qx -- "$line" <<< "$block" || fail "$text: no line $line in: $block"
		done
	done
}

check_round 1 \
	"$user_a|$queue|-|MediaType=Thin InputSlot=Tray2 Duplex=DuplexTumble Copies=3 PageSize=Letter" \
	"$user_a|$printer|-|MediaType=Recycled InputSlot=Tray1 Duplex=None QZResolution=600x2400dpi" \
	"$user_b|$queue|-|MediaType=Label Copies=5 InputSlot=Tray1 Duplex=None" \
	"$user_b|$printer|preset=draft|MediaType=Label Copies=5 InputSlot=Tray1 Duplex=None" \
	"$user_c|$printer|preset=draft,copies=2|MediaType=Thin InputSlot=Tray2 Duplex=DuplexTumble Copies=2"

"$qzadmin" set "$printer/draft" --reset InputSlot Duplex >/dev/null ||
	fail "root's reset of keys of the preset"
"$qzadmin" set "$printer" --reset PageSize >/dev/null || fail "root's reset of PageSize"
check_round 2 \
	"$user_a|$queue|-|MediaType=Thin InputSlot=Tray1 Duplex=None PageSize=A4 QZResolution=600dpi" \
	"$user_b|$queue|-|MediaType=Label Copies=5 PageSize=A4 QZResolution=600x2400dpi" \
	"$user_c|$printer|preset=draft,copies=2|MediaType=Thin InputSlot=Tray1 Copies=2 PageSize=A4" \
	"$user_c|$queue|copies=4|MediaType=Thin Copies=4 PageSize=A4"

# Root's draft removed: root's jobs of that name print without it, and the
# user with their own keeps theirs.
"$qzadmin" set "$printer" --reset MediaType >/dev/null || fail "root's reset of MediaType"
"$qzadmin" set "$printer/draft" --reset >/dev/null || fail "root's removal of the preset"
check_round 3 \
	"$user_a|$queue|-|MediaType=Plain QZResolution=600x2400dpi Copies=3" \
	"$user_b|$queue|-|MediaType=Label Copies=5" \
	"$user_b|$printer|preset=draft|MediaType=Label Copies=5" \
	"$user_c|$printer|preset=draft,copies=2|MediaType=Plain Copies=2"
queue_log | grep -q "preset: no preset 'draft' for $printer" ||
	fail "the queue's log does not say the removed preset was left out: $(queue_log)"
echo "LPRng presets: root's and a user's own draft reach each user's jobs through $queue and -Z preset=draft alike, over root's resets and the preset's removal"
