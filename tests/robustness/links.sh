#!/usr/bin/env bash
# Symbolic links planted where the tool writes in world-writable places:
# at the record path before a run, re-planted between the tool's removal of
# the old record and its open of the new one (the removal is slowed down
# with strace), and at the trace log path of a tracing build.  The link's
# target is never written, truncated or re-moded.
# usage: links.sh <tool> <tracing tool> <trace log path> <source dir>
tool=$(realpath "$1") tracing=$(realpath "$2") log=$3 source=$(realpath "$4")
. "$source/tests/robustness/setup.sh" Lnk
command -v strace >/dev/null || skip "strace is not installed"

victim=$work/victim
reset_victim() { printf 'precious\n' > "$victim"; chmod 600 "$victim"; }
check_victim() {
	expect_eq "$1: victim content" precious "$(cat "$victim")"
	expect_eq "$1: victim mode" 600 "$(stat -c %a "$victim")"
}

# 1. Planted before the run: the link itself is replaced by a new record.
reset_victim
ln -s "$victim" "$record"
"$instance" -md Thick >/dev/null 2>&1 || fail "run with a planted link failed"
check_victim "planted"
[ -f "$record" ] && [ ! -L "$record" ] || fail "record is not a plain file"
expect_eq "record" "$rc" "$(cat "$record")"

# 2. Re-planted while the tool sits between unlink and open.
rm -f "$record"
strace -f -qq -o "$work/unlinks" -e trace=unlink "$instance" -md Thin >/dev/null 2>&1
nth=$(grep -n "unlink(\"$record\"" "$work/unlinks" | head -n 1 | cut -d: -f1)
[ -n "$nth" ] || fail "the tool never removes the old record"
reset_victim
status=0
strace -f -qq -o /dev/null -e trace=unlink \
	-e inject="unlink:delay_exit=500000:when=$nth" \
	"$instance" -md Thick >"$work/out" 2>"$work/err" &
pid=$!
sleep 0.2
ln -sfn "$victim" "$record"
wait "$pid" || status=$?
check_victim "re-planted"
expect_eq "re-planted: status" 1 "$status"
expect_eq "re-planted: message" "Error: $record :cannot open file !!" "$(cat "$work/err")"
[ -L "$record" ] || fail "the planted link was replaced"

# 3. The trace log of a tracing build.
mkdir -p "$(dirname "$log")"
rm -f "$log"
reset_victim
ln -s "$victim" "$log"
at_exit "rm -f '$log'"
mkdir "$work/tracing"
ln -s "$tracing" "$work/tracing/qzprintconf_$printer"
status=0
out=$("$work/tracing/qzprintconf_$printer" -md Thick 2>/dev/null) || status=$?
check_victim "trace log"
expect_eq "trace log: status" 1 "$status"
expect_eq "trace log: message" "!!! log file open error.!!! [$log]" "$(tail -n 1 <<<"$out")"
echo "links: 3 planted links, no target touched"
