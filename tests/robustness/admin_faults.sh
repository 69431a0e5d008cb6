#!/usr/bin/env bash
# The admin commands that change files ("add", "access", "remove --purge",
# "set", "defaults") under an error returned by each of their file-system
# calls in turn, and separately under a kill at each of them:
#   - an error leaves the old state or the new one (for "access", each
#     folder and file keeps its old owner and mode or has its new ones:
#     never half of each), a status of 0 only with the new state, and a
#     message that names the file and the cause that was injected; a
#     warning (a folder that cannot be synced) names its folder and cause;
#     a failed sync names fsync, whose errno alone would read as the file's;
#   - a kill leaves what the next command completes: "add" run again
#     completes or names the one command that does, "access", "set" and
#     "defaults" run again converge, "remove --purge" run again finishes;
#   - "set" and "defaults": a folder that cannot be synced after a file
#     went in is a warning that names it and the cause, status 0; "set"
#     that cannot update the rcname file warns, naming it and the cause;
#   - a clean run syncs every folder and file it changed after the change.
# The calls come from a traced clean run, those on the test's own files
# (the loader's and the standard streams' are not the commands' own), so
# the test follows the code as it changes.
# usage: admin_faults.sh <admin command built with test roots>
#        <tool built with test roots> <source dir>
admin=$(realpath "$1") tool=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
. "$source/tests/support/faults.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
command -v strace >/dev/null || skip "strace is not installed"
make_work

printer=Af$$
root=$QZ_TEST_ROOT/Printers
folder=$root/$printer inf=$root/$printer/inf
func=$inf/qz${printer}func rc=$inf/qz${printer}rc
rcname=$QZ_TEST_ROOT/tmp/lprng_${printer}_rcname
bin=$work/bin completions=$work/share/bash-completion/completions
instance=$bin/qzprintconf_$printer
A=$bin/qzprintconf-admin
cleanup() {
	rm -rf "$folder" "$rcname" "$rcname".qztmp.* "$instance" "$completions/qzprintconf_$printer"
	rm -rf "$root/.qzadd.$printer."* "$QZ_TEST_ROOT/defaults/$printer".*
}
at_exit cleanup
mkdir -p "$bin" "$completions" "$QZ_TEST_ROOT/tmp"
cp "$admin" "$A"
cp "$tool" "$bin/qzprintconf"
echo "# completion" >"$completions/qzprintconf"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$work/func"
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$work/rc"
cd /  # no call names the test's folders through the working folder

calls=open,openat,read,write,fsync,fdatasync,close,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,rmdir,mkdir,mkdirat,chmod,fchmod,fchmodat,chown,fchown,fchownat,lchown,flock,fstat,newfstatat,lstat,statx,readlink,readlinkat,getdents64,ftruncate
cause_of() {
	case $1 in
	ENOSPC) echo "No space left on device" ;;
	EACCES) echo "Permission denied" ;;
	EPERM) echo "Operation not permitted" ;;
	ENOLCK) echo "No locks available" ;;
	EIO) echo "Input/output error" ;;
	esac
}

# What a command's state is, one line per object: a file with its content,
# a folder with what it holds ("<folder>/.": its owner and mode alone).
# "user:<path>": whether the other user has a file there; "temporaries:<path>":
# how many temporaries of the file are there.
describe() {
	local path
	for path in "$@"; do
		if [[ $path == temporaries:* ]]; then
			path=${path#temporaries:}
			echo "$path: temporaries: $( (compgen -G "$path.qztmp.*" || true) | wc -l)"
		elif [[ $path == user:* ]]; then
			path=${path#user:}
			echo "$path: the user's: $(find "$path" -maxdepth 0 -user "$other" 2>/dev/null | wc -l)"
		elif [[ $path == */. ]]; then
			echo "$path $(stat -c '%F %a %u %g' "$path" 2>&1)"
		elif [ -L "$path" ]; then
			echo "$path link $(readlink "$path")"
		elif [ -f "$path" ]; then
			echo "$path $(stat -c '%a %u %g' "$path") $(md5sum <"$path" | cut -c1-32)"
		elif [ -e "$path" ]; then
			echo "$path $(stat -c '%F %a %u %g' "$path") [$(ls -A "$path" | xargs)]"
		else
			echo "$path absent"
		fi
	done
}
assemblies() { (cd "$root" && ls -A | grep -c "^\.qzadd\.$printer\." || true); }

# The clean run's calls on the test's files: "<call> <n>", n counting every
# call of that name, as strace's when= does.
points_of() {  # <command...>
	strace -qq -y -o "$work/clean.trace" -e trace="$calls" "$@" >/dev/null 2>&1 ||
		fail "clean run of $*: $(tail -3 "$work/clean.trace")"
	awk -v root="$QZ_TEST_ROOT" '
		{ call = $0; sub(/\(.*/, "", call); n = ++count[call] }
		index($0, root) && $0 !~ /^[a-z0-9_]+\([012]</ { print call, n }
	' "$work/clean.trace"
}

losses=0 points=0
loss() { losses=$((losses + 1)); echo "LOSS: $*"; }

# check_syncs <command>: in the clean run's trace, every folder whose
# entries (a name made, renamed or removed) or whose own owner and mode
# changed is synced after the change, unless it is gone by the end; a file
# whose owner and mode changed is synced too.  Kills and errors cannot see
# a missing sync; a power loss would.
check_syncs() {
	local folder
	awk '
		function norm(p,   n, i, k, part, out) {  # "a/b/../c" -> "a/c"
			n = split(p, part, "/"); k = 0
			for (i = 1; i <= n; i++) {
				if (part[i] == "..") k--
				else if (part[i] != "." && (part[i] != "" || i == 1)) out[++k] = part[i]
			}
			p = out[1]; for (i = 2; i <= k; i++) p = p "/" out[i]
			return p
		}
		function parent(p) { p = norm(p); sub(/\/[^\/]*$/, "", p); return p }
		function fd_path(line) {
			if (!match(line, /\([0-9]+<[^>]*>/)) return ""
			line = substr(line, RSTART + 1, RLENGTH - 2); sub(/^[0-9]+</, "", line)
			return line
		}
		function quoted(line, i,   n, q) { n = split(line, q, "\""); return q[2 * i] }
		function need(p) { if (p != "") due[p] = NR }
		!/ = 0$/ { next }
		/^(mkdir|unlink|rmdir)\(/ { need(parent(quoted($0, 1))) }
		/^symlink\(/ { need(parent(quoted($0, 2))) }
		/^rename(at2?)?\(/ { need(parent(quoted($0, 1))); need(parent(quoted($0, 2))) }
		/^unlinkat\(/ { need(fd_path($0)) }
		/^f(chmod|chown)\(/ { need(fd_path($0)) }
		/^fsync\(/ { delete due[fd_path($0)] }
		END { for (p in due) print p }
	' "$work/clean.trace" | while read -r folder; do
		[ ! -e "$folder" ] || echo "$folder"
	done >"$work/unsynced"
	[ ! -s "$work/unsynced" ] || loss "$1: changed and not synced: $(xargs <"$work/unsynced")"
}

# check_message <point> <status> <cause>: a failure names a file and the
# cause; a success may only warn, naming a folder and the cause.
check_message() {
	local what=$1 status=$2 cause=$3 line
	if [ "$status" -ne 0 ]; then
		grep -Eq "^qzprintconf-admin: .*/[^ ]*(: |, which cannot be read: ).*$cause" "$work/err" ||
			loss "$what: status $status, message without file and cause: $(cat "$work/err")"
		return
	fi
	while IFS= read -r line; do
		[[ $line == *"/"*": $cause"* ]] ||
			loss "$what: a warning without folder and cause: $line"
	done <"$work/err"
}

# check_sync_named <point> <call> <cause>: a failed sync says it was the
# sync: "Input/output error" alone would read as the file's own.
named_syncs=0
check_sync_named() {
	[ "$2" = fsync ] && [ -s "$work/err" ] || return 0
	if grep -qF ": fsync: $3" "$work/err"; then
		named_syncs=$((named_syncs + 1))
	else
		loss "$1: the message does not name fsync: $(cat "$work/err")"
	fi
}

# run_point <command> <call> <n> <mode>: runs the command with the fault;
# sets status.
run_point() {
	local fault
	fault=$(fault_for "$2" "$4")
	points=$((points + 1))
	status=0
	# The outer shell only hides bash's "Killed" notice.
	( strace -qq -o /dev/null -e trace="$2" -e inject="$2:$fault:when=$3" \
		"$A" $1 >/dev/null 2>"$work/err"; exit $? ) 2>/dev/null || status=$?
}

# --- add -------------------------------------------------------------------
add=(add "$printer" "$work/func" "$work/rc")
add_objects=("$folder" "$inf" "$func" "$rc" "$instance")
other=$([ "$(id -u)" -eq 0 ] && echo 65534 || id -u)
cleanup
old=$(describe "${add_objects[@]}")
"$A" "${add[@]}" >/dev/null || fail "clean add"
new=$(describe "${add_objects[@]}")
cleanup
add_points=$(points_of "$A" "${add[@]}")
check_syncs add
while read -r call n; do
	for mode in error kill; do
		cleanup
		run_point "${add[*]}" "$call" "$n" "$mode"
		now=$(describe "${add_objects[@]}")
		what="add, $call #$n ($mode)"
		if [ "$mode" = error ]; then
			[ "$(assemblies)" -eq 0 ] || loss "$what: the assembly folder stays"
			[ "$status" -eq 0 ] && [ "$now" != "$new" ] && loss "$what: status 0 without the printer"
			[ "$status" -ne 0 ] && [ "$now" != "$old" ] && loss "$what: status $status, state changed: $now"
			check_message "$what" "$status" "$(cause_of "$(fault_error "$call")")"
			check_sync_named "$what" "$call" "$(cause_of "$(fault_error "$call")")"
			continue
		fi
		# Run again: it completes, or names the one command that does.
		"$A" "${add[@]}" >/dev/null 2>"$work/err" ||
			if grep -q "qzprintconf-admin add $printer adds its instance" "$work/err"; then
				"$A" add "$printer" >/dev/null 2>&1
			elif ! grep -q "instance already exists" "$work/err"; then
				loss "$what: add run again: $(cat "$work/err")"
			fi
		now=$(describe "${add_objects[@]}")
		[ "$now" = "$new" ] || loss "$what: not completed: $now"
		[ "$(assemblies)" -eq 0 ] || loss "$what: the assembly folder stays"
	done
done <<<"$add_points"
echo "add: $(wc -l <<<"$add_points") calls, each failed and killed"

# --- access ----------------------------------------------------------------
# A printer left open: everyone may write it, another user owns the
# settings file, and that user's lock and temporary file lie beside it.
loosen() {
	chmod 0777 "$folder" "$inf"
	chmod 0666 "$func" "$rc"
	rm -f "$inf"/*.qztmp.* "$inf"/*.qzlock
	if [ "$(id -u)" -eq 0 ]; then
		chown "$other" "$inf" "$rc"
		touch "$rc.qzlock" "$rc.qztmp.Xy12Zw"
		chown "$other" "$rc.qzlock" "$rc.qztmp.Xy12Zw"
	fi
}
# Folders by owner and mode alone: what they hold is told file by file.
access_objects=("$folder/." "$inf/." "$func" "$rc" "user:$rc.qzlock" "user:$rc.qztmp.Xy12Zw")
cleanup
"$A" "${add[@]}" >/dev/null || fail "add for access"
loosen
mapfile -t old_lines < <(describe "${access_objects[@]}")
"$A" access "$printer" >/dev/null || fail "clean access"
mapfile -t new_lines < <(describe "${access_objects[@]}")
loosen
access_points=$(points_of "$A" access "$printer")
check_syncs access
# each object old or new; all new with status 0
check_objects() {  # <point> <status>
	local i
	mapfile -t now_lines < <(describe "${access_objects[@]}")
	for i in "${!now_lines[@]}"; do
		[ "${now_lines[i]}" = "${old_lines[i]}" ] || [ "${now_lines[i]}" = "${new_lines[i]}" ] ||
			loss "$1: neither old nor new: ${now_lines[i]}"
		[ "$2" -ne 0 ] || [ "${now_lines[i]}" = "${new_lines[i]}" ] ||
			loss "$1: status 0 but not done: ${now_lines[i]}"
	done
}
while read -r call n; do
	for mode in error kill; do
		loosen
		run_point "access $printer" "$call" "$n" "$mode"
		what="access, $call #$n ($mode)"
		if [ "$mode" = error ]; then
			check_objects "$what" "$status"
			check_message "$what" "$status" "$(cause_of "$(fault_error "$call")")"
			check_sync_named "$what" "$call" "$(cause_of "$(fault_error "$call")")"
		else
			"$A" access "$printer" >/dev/null 2>"$work/err" ||
				loss "$what: access run again: $(cat "$work/err")"
			check_objects "$what, run again" 0
		fi
	done
done <<<"$access_points"
echo "access: $(wc -l <<<"$access_points") calls, each failed and killed"

# --- remove --purge --------------------------------------------------------
# A printer with what its setting runs make: the rcname file, and the
# temporary files killed runs left, the rcname file's among them.
purge_objects=("$folder" "$instance" "$rcname" "temporaries:$rcname"
	"$completions/qzprintconf_$printer")
installed() {
	cleanup
	"$A" "${add[@]}" >/dev/null && "$A" set "$printer" Copies=2 >/dev/null ||
		fail "printer for purge"
	touch "$rc.qztmp.Ab12Cd" "$rcname.qztmp.Cd34Ef"
}
installed
# The first rename of set is the rcname file's: killed there, set leaves
# that file's temporary, as it is made.
( strace -f -qq -o /dev/null -e trace=rename -e inject=rename:signal=KILL:when=1 \
	"$A" set "$printer" Copies=3 >/dev/null 2>&1 ) 2>/dev/null || true
expect_eq "killed set: temporaries of $rcname" 2 "$( (compgen -G "$rcname.qztmp.*" || true) | wc -l)"
"$A" remove "$printer" --purge >"$work/out" || fail "clean purge"
gone=$(describe "${purge_objects[@]}")
for object in "$folder absent" "$rcname absent" "$rcname: temporaries: 0"; do
	grep -qxF "$object" <<<"$gone" || fail "clean purge: not [$object]: $gone"
done
grep -q "^removed $rcname\.qztmp\." "$work/out" ||
	fail "clean purge: the rcname file's temporary is not named: $(cat "$work/out")"
installed
purge_points=$(points_of "$A" remove "$printer" --purge)
check_syncs "remove --purge"
while read -r call n; do
	for mode in error kill; do
		installed
		run_point "remove $printer --purge" "$call" "$n" "$mode"
		what="purge, $call #$n ($mode)"
		now=$(describe "${purge_objects[@]}")
		[ "$mode" = error ] && [ "$status" -eq 0 ] && [ "$now" != "$gone" ] &&
			loss "$what: status 0 but not removed: $now"
		[ "$mode" = error ] && check_message "$what" "$status" "$(cause_of "$(fault_error "$call")")"
		[ "$mode" = error ] && check_sync_named "$what" "$call" "$(cause_of "$(fault_error "$call")")"
		"$A" remove "$printer" --purge >/dev/null 2>"$work/err" ||
			loss "$what: purge run again: $(cat "$work/err")"
		now=$(describe "${purge_objects[@]}")
		[ "$now" = "$gone" ] || loss "$what: not finished by a second purge: $now"
	done
done <<<"$purge_points"
echo "remove --purge: $(wc -l <<<"$purge_points") calls, each failed and killed"

# --- set and defaults ------------------------------------------------------
# A change of options, from Thin to Thick: the settings file and the rcname
# file (which names another file first, so that its update shows), and the
# running user's own defaults.  A power loss may bring back the backup or
# the lock a clean run removes at its end, which the next run removes under
# the lock: so no sync is asked of those (no check_syncs here).
defaults_file=$QZ_TEST_ROOT/defaults/$printer.$(id -u)
# "<command>|<objects>": each run from the objects' old state
changes=(
	"set $printer MediaType=Thick|$rc $rcname"
	"defaults $printer MediaType=Thick|$defaults_file"
)
cleanup
"$A" "${add[@]}" >/dev/null && "$A" defaults "$printer" MediaType=Thin >/dev/null ||
	fail "printer for set and defaults"
cp "$rc" "$work/rc.old" && cp "$defaults_file" "$work/defaults.old"
unchanged() {
	cp "$work/rc.old" "$rc" && cp "$work/defaults.old" "$defaults_file"
	echo /elsewhere >"$rcname"
	rm -f "$inf"/*.qztmp.* "$rc.old" "$rcname".qztmp.* "$defaults_file".qztmp.*
}
# synced_folder <n>: the folder the clean run's n-th fsync synced, if any
synced_folder() {
	local path
	path=$(grep '^fsync(' "$work/change.trace" | sed -n "$1s/^fsync([0-9]*<\(.*\)>).*/\1/p")
	[ ! -d "$path" ] || echo "$path"
}
unsynced_named=0 unsynced_tried=0 store_said=0
for change in "${changes[@]}"; do
	command=${change%%|*}
	read -ra objects <<<"${change#*|}"
	unchanged
	old=$(describe "${objects[@]}")
	"$A" $command >/dev/null || fail "clean $command"
	new=$(describe "${objects[@]}")
	[ "$new" != "$old" ] || fail "clean $command changed nothing"
	unchanged
	change_points=$(points_of "$A" $command)
	cp "$work/clean.trace" "$work/change.trace"
	while read -r call n; do
		for mode in error kill; do
			unchanged
			run_point "$command" "$call" "$n" "$mode"
			now=$(describe "${objects[@]}")
			what="${command%% *}, $call #$n ($mode)"
			cause=$(cause_of "$(fault_error "$call")")
			if [ "$mode" = kill ]; then
				"$A" $command >/dev/null 2>"$work/err" ||
					loss "$what: run again: $(cat "$work/err")"
				now=$(describe "${objects[@]}")
				[ "$now" = "$new" ] || loss "$what: run again, not converged: $now"
				continue
			fi
			# Each object old or new; all new with status 0, but for an
			# rcname file not updated, which a warning names.
			while read -r line; do
				grep -qxF "$line" <<<"$old"$'\n'"$new" ||
					loss "$what: neither old nor new: $line"
				[ "$status" -ne 0 ] || grep -qxF "$line" <<<"$new" ||
					{ [[ $line == "$rcname "* ]] &&
						grep -qF "the queue was not told: $rcname: " "$work/err"; } ||
					loss "$what: status 0 but not done: $line"
			done <<<"$now"
			# The capability and settings files are read by the store,
			# which says a file it cannot read in the tool's own words:
			# the file, not the cause.  Counted, and said at the end.
			if [ "$status" -eq 1 ] && { [ "$(cat "$work/err")" = "Error: $func :cannot open file !!" ] ||
				[ "$(cat "$work/err")" = "Error: $rc :cannot open file !!" ]; }; then
				store_said=$((store_said + 1))
			else
				check_message "$what" "$status" "$cause"
			fi
			check_sync_named "$what" "$call" "$cause"
			folder=
			[ "$call" != fsync ] || folder=$(synced_folder "$n")
			[ -z "$folder" ] && continue
			unsynced_tried=$((unsynced_tried + 1))
			if [ "$status" -eq 0 ] && grep -qxF "qzprintconf-admin: warning: cannot sync folder $folder: fsync: $cause (the change may not survive a power loss)" "$work/err"; then
				unsynced_named=$((unsynced_named + 1))
			else
				loss "$what: folder $folder not synced, not said so: status $status: $(cat "$work/err")"
			fi
		done
	done <<<"$change_points"
	echo "${command%% *}: $(wc -l <<<"$change_points") calls, each failed and killed"
done
echo "set and defaults: $unsynced_named failed folder syncs named; $store_said failed reads of the printer's files said by the store without their cause"
# set syncs the rcname folder and the settings folder at least
[ "$unsynced_tried" -ge 2 ] ||
	loss "set and defaults: only $unsynced_tried folder syncs failed: the check saw too few"

echo "admin faults: $points points tried, $losses losses, $named_syncs failed syncs named"
[ "$named_syncs" -gt 0 ] || fail "no failed sync was reported: the check of its words saw none"
[ "$losses" -eq 0 ] || fail "$losses points left a broken state or said too little"
