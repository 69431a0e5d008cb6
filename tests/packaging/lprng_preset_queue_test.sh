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

# check: the entry is the printer's preset queue, and the queue is ready.
said=$("$qzadmin" check "$printer" --printcap "$work/printcap" --filter-user "$daemon_user" 2>&1) ||
	fail "check: $said"
grep -q "note: $queue is the queue of the printer's preset draft$" <<< "$said" ||
	fail "check does not know the preset queue: $said"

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
		--clear-groups -- lpr -P"$queue" "$@" 2>/dev/null; do
		tries=$((tries + 1))
		[ $tries -lt 20 ] || fail "lpr -P$queue never got through: $(queue_log)"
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
expect_preview "its own -Z after the preset" \
	"$(through_queue "its own -Z after the preset" -Z copies=2,preset=final)" \
	preset=draft,copies=2,preset=final
if [ $presets = 1 ]; then
	expect_preview "the preset's value" "$(through_queue "the preset's value")" preset=draft
	grep -qx MediaType=Thick "$work/out/job" ||
		fail "the preset's MediaType did not print: $(cat "$work/out/job")"
else
	queue_log | grep -q "left out of the job's options: .*preset" ||
		fail "preset=draft did not reach $printer's filter: $(queue_log)"
fi
echo "LPRng preset queue: $queue's jobs print through $printer's filter with preset=draft ahead of their own -Z (presets in this build: $presets)"
