#!/usr/bin/env bash
# Symbolic links planted where the tool writes in world-writable places:
# at the rcname file's path before a run, planted again while the new
# rcname file waits to be renamed into place (the rename is slowed down
# with strace), and at the trace log path of a tracing build.  The link's
# target is never written, truncated or re-moded.
# usage: links.sh <tool> <tracing tool> <trace log path> <source dir>
tool=$(realpath "$1") tracing=$(realpath "$2") log=$3 source=$(realpath "$4")
. "$source/tests/support/robustness_setup.sh" Lnk
command -v strace >/dev/null || skip "strace is not installed"

victim=$work/victim
reset_victim() { printf 'precious\n' > "$victim"; chmod 600 "$victim"; }
check_victim() {
	expect_eq "$1: victim content" precious "$(cat "$victim")"
	expect_eq "$1: victim mode" 600 "$(stat -c %a "$victim")"
}

# 1. Planted before the run: the link itself is replaced by a new rcname file.
reset_victim
ln -s "$victim" "$rcname"
"$instance" -md Thick >/dev/null 2>&1 || fail "run with a planted link failed"
check_victim "planted"
[ -f "$rcname" ] && [ ! -L "$rcname" ] || fail "rcname file is not a plain file"
expect_eq "rcname file" "$rc" "$(cat "$rcname")"

# 2. Planted while the tool has its new rcname file written but not yet in
#    place (its rename is held back with strace): the rename replaces the
#    link itself.
rm -f "$rcname"
reset_victim
status=0
strace -f -qq -o /dev/null -e trace=rename \
	-e inject="rename:delay_enter=2000000:when=1" \
	"$instance" -md Thick >"$work/out" 2>"$work/err" &
pid=$!
for ((i = 0; i < 200; i++)); do  # until the temporary file is there
	compgen -G "$rcname.*" >/dev/null && break
	sleep 0.05
done
compgen -G "$rcname.*" >/dev/null || fail "the tool never wrote a new rcname file"
ln -sfn "$victim" "$rcname"
wait "$pid" || status=$?
check_victim "re-planted"
expect_eq "re-planted: status" 0 "$status"
[ -f "$rcname" ] && [ ! -L "$rcname" ] || fail "re-planted: rcname file is not a plain file"
expect_eq "re-planted: rcname file" "$rc" "$(cat "$rcname")"

# 3. The trace log of a tracing build.
mkdir -p "$(dirname "$log")"
rm -f "$log"
reset_victim
ln -s "$victim" "$log"
at_exit rm -f "$log"
mkdir "$work/tracing"
ln -s "$tracing" "$work/tracing/qzprintconf_$printer"
status=0
out=$("$work/tracing/qzprintconf_$printer" -md Thick 2>/dev/null) || status=$?
check_victim "trace log"
expect_eq "trace log: status" 1 "$status"
expect_eq "trace log: message" "!!! log file open error.!!! [$log]" "$(tail -n 1 <<<"$out")"
echo "links: 3 planted links, no target touched"
