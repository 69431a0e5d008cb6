#!/usr/bin/env bash
# A preset's queue in front of a real LPRng queue: the entry
# "qzprintconf-admin printcap PRINTER/draft" prints is appended to the
# printcap as printed (only its spool folder moved under the test's
# folder), and jobs sent to it by a user who is not root
#   - go through the printer's own queue and filter, to its output file;
#   - reach the filter with "preset=draft" ahead of the job's own -Z items
#     (the filter's -Z), so each prints what root's preview ("job --options
#     preset=draft,...") says, and the queue's log or the output shows the
#     preset was among its options;
#   - and check knows the entry as the printer's preset queue.
# The queue, lpd and its private mount namespace: support/lprng_queue.sh.
# usage: lprng_preset_queue_test.sh <tool> <admin> <filter> <source dir>
#        (programs built with shared roots)
tool=$(realpath "$1") admin=$(realpath "$2") filter=$(realpath "$3") source=$(realpath "$4")
. "$source/tests/support/lib.sh"
. "$source/tests/support/lprng_queue.sh"
user=${users[0]}
qzadmin=$work/bin/qzprintconf-admin
queue=${printer}_draft
at_exit "$qzadmin" remove "$printer" --purge

"$qzadmin" printcap "$printer/draft" > "$work/entry" 2> "$work/entry-said" ||
	fail "printcap $printer/draft: $(cat "$work/entry-said")"
grep -qx "  :lp=$printer@localhost" "$work/entry" || fail "the entry: $(cat "$work/entry")"
grep -qx "  :prefix_z=preset=draft" "$work/entry" || fail "the entry: $(cat "$work/entry")"
mkdir -p "$work/spool/$queue"
chown "$daemon_user" "$work/spool/$queue"
chmod 700 "$work/spool/$queue"
sed "s|:sd=/var/spool/lpd/$queue\$|:sd=$work/spool/$queue|" "$work/entry" >> "$work/printcap"
grep -q "^$queue:sd=$work/spool/$queue\$" "$work/printcap" ||
	fail "the spool folder was not moved: $(cat "$work/printcap")"
# lpd, already running, reads the printcap again, as after an edit.
timeout 10 lpc reread >/dev/null 2>&1 || fail "lpc reread: $(queue_log)"

# check: the entry is the printer's preset queue, with nothing wrong.  (The
# printer's own entry runs the filter from bin/, not where an installation
# puts it, which check names: not this test's business.)
said=$("$qzadmin" check "$printer" --printcap "$work/printcap" --filter-user "$daemon_user" 2>&1) || true
grep -q "note: $queue is the queue of the printer's preset draft$" <<< "$said" ||
	fail "check does not know the preset queue: $said"
! grep -q ": $queue: " <<< "$said" || fail "check finds the preset queue wrong: $said"

# Root's preset draft, where this build has presets; without them the
# filter leaves "preset" out of the options and says so.
presets=0
"$qzadmin" set "$printer/draft" MediaType=Thick >/dev/null 2>&1 && presets=1

# through_queue <text> [<lpr option>...]: the user sends the text to the
# preset's queue; the printer's output file is echoed once it holds it.
through_queue() {
	local text=$1 tries=0
	shift
	: > "$work/out/job"
	until echo "$text" | timeout 5 setpriv --reuid="$user" --regid="$(id -g "$user")" \
		--clear-groups -- lpr -P"$queue" "$@" 2>"$work/lpr-said"; do
		tries=$((tries + 1))
		[ $tries -lt 20 ] ||
			fail "lpr -P$queue never got through: $(cat "$work/lpr-said") $(queue_log)"
		sleep 0.5
	done
	for _ in $(seq 60); do
		if grep -q "$text" "$work/out/job"; then
			cat "$work/out/job"
			return 0
		fi
		sleep 0.5
	done
	fail "job '$text' sent to $queue never reached $printer's output: $(queue_log)"
}

# expect_preview <what> <output> <options>: the job printed root's preview
# of a job of the user with those -Z options, then its text.
expect_preview() {
	local expected
	expected=$("$qzadmin" job "$printer" --user "$user" --options "$3" 2>/dev/null) ||
		fail "$1: admin job"
	expect_eq "$1" "$expected"$'\n'"$1" "$2"
}

expect_preview "a job of the preset queue" "$(through_queue "a job of the preset queue")" \
	preset=draft
# What the filter made of the preset: its value printed, or, in a build
# without presets, the item named as left out (no job before this one
# named a preset itself).
if [ $presets = 1 ]; then
	grep -qx MediaType=Thick "$work/out/job" ||
		fail "the preset's MediaType did not print: $(cat "$work/out/job")"
else
	queue_log | grep -q "left out of the job's options: unknown key: 'preset'" ||
		fail "preset=draft did not reach $printer's filter: $(queue_log)"
fi
expect_preview "its own -Z after the preset" \
	"$(through_queue "its own -Z after the preset" -Z copies=2,preset=final)" \
	preset=draft,copies=2,preset=final
echo "LPRng preset queue: $queue's jobs print through $printer's filter with preset=draft ahead of their own -Z (presets in this build: $presets)"
