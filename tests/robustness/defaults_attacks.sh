#!/usr/bin/env bash
# What another local user can put in a victim's way in the folder of
# everyone's own defaults, and in the rcname file, one row each, on a
# printer of its own.  Every row: the victim's jobs (as the print filter's
# user runs them) print the printer's values, never the planted ones, and
# say why on standard error; then the remedy, after which the victim's own
# defaults work again.
#   squatted     another user made <printer>.<victim uid> first;
#   symlink      a link there to a settings file of the victim's own;
#   folder       a folder there, with files and folders in it; and one
#                40 and 200 folders deep, and one deeper than any path
#                may be long;
#   hard link    a second name there of the victim's own settings file
#                (only where protected_hardlinks lets a stranger make it),
#                and of one of the victim's that anyone may write;
#   group write  the victim's own file, group-writable, which a member of
#                the group rewrote;
#   other printer the victim's file, copied from another printer's;
#   /proc        the rcname file names a file in /proc that is the victim's
#                own and holds settings text.
# A name that is both a temporary of one printer's user and another
# printer's defaults file stays that printer's.
# The first four are takeovers: the victim's "defaults" refuses and names
# the file and root's remedy, root's "show" warns, root's "access" removes
# them and gives the name back to the victim as an empty file of theirs,
# so the attacker cannot plant it again.  The victim's own broken files
# are theirs to clear with --reset.  Names beside the file hold nobody up:
#   lock name    another user's <file>.qzlock (files are their own locks);
#   temp name    another user's <file>.qztmp, the rewrite's temporary;
# root's "access" removes both.  Then the victim's "defaults" is killed at
# each file-system call in turn: the victim's next run leaves nothing but
# the file itself.  "remove --purge" takes the deep folders at a defaults
# name and at the names of the printer's own files' leftovers, and leaves
# nothing.
# usage: defaults_attacks.sh <admin command built with shared roots>
#        <tool built with shared roots> <source dir>
admin=$(realpath "$1") tool=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
[ "$(id -u)" -eq 0 ] || skip "needs root to act as other users"
command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
. "$source/tests/support/shared_root.sh"

# The print filter runs as lpd's default user: the shared roots have no
# lpd.conf.  Victim and attacker: system users every Debian has, neither
# root nor the filter's.
filter=daemon
id "$filter" >/dev/null 2>&1 || skip "no user $filter to run the print filter as"
[ ! -e "$QZ_SHARED_ROOT/lpd.conf" ] || fail "$QZ_SHARED_ROOT/lpd.conf names another filter user"
users=()
for name in nobody games man mail news backup list; do
	id "$name" >/dev/null 2>&1 && users+=("$name")
done
[ ${#users[@]} -ge 2 ] || skip "needs two users besides root and $filter"
victim=${users[0]} attacker=${users[1]}
victim_uid=$(id -u "$victim")
as() {  # <user> <command...>
	local user=$1
	shift
	setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups -- "$@"
}

mkdir -p "$work/bin" "$work/victim"
cd "$work" || fail "cannot enter $work"  # a folder every actor may enter
cp "$admin" "$work/bin/qzprintconf-admin"
cp "$tool" "$work/bin/qzprintconf"
chmod 755 "$work/bin"/*
chown "$victim" "$work/victim"
A=$work/bin/qzprintconf-admin
sample=$source/sample/Printers/Sample/inf
defaults=$QZ_SHARED_ROOT/defaults
printers=()
cleanup() {
	local p
	for p in "${printers[@]}"; do
		rm -rf "${shared_printers:?}/$p" "$shared_instances/qzprintconf_$p" \
			"$shared_tmp/lprng_${p}_rcname" "$defaults/$p".*
	done
}
at_exit cleanup
new_printer() {  # sets p, file (the victim's defaults), printed (what jobs print)
	p=U$$x${#printers[@]}
	printers+=("$p")
	"$A" add "$p" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
		fail "add $p"
	file=$defaults/$p.$victim_uid
	printed=$(as "$filter" "$A" job "$p") || fail "$p: a job without a user"
	[[ $printed == *$'\nCopies=1\n'* ]] || fail "$p: the printer's own settings: $printed"
}
# A row's text with this printer's names in it.
fill() { local text=${1//@FILE@/$file}; echo "${text//@P@/$p}"; }
# The settings the attacker would like the victim's jobs to print.
planted() { printf '[%s]\nMediaType=Label\nCopies=77\n' "$1"; }
victims_settings() {  # a settings file of the victim's own for $p, 0644
	as "$victim" sh -c 'printf "%s\n" "$1" >"$2" && chmod 644 "$2"' sh \
		"$(planted "$p")" "$work/victim/$p.rc"
	echo "$work/victim/$p.rc"
}
# What the victim's jobs print, as the filter runs them.
victims_job() {  # <row> <stderr line expected>
	local out
	out=$(as "$filter" "$A" job "$p" --user "$victim" 2>"$work/err") ||
		fail "$1: job: $(cat "$work/err")"
	expect_eq "$1: what the victim's jobs print" "$printed" "$out"
	grep -qxF -- "$2" "$work/err" || fail "$1: job said: $(cat "$work/err")"
}
# The victim's own command, refused: nothing they set reaches the file.
victim_refused() {  # <row> <message>
	local status=0
	as "$victim" "$A" defaults "$p" MediaType=Thin >/dev/null 2>"$work/err" || status=$?
	expect_eq "$1: the victim's defaults: status" 1 "$status"
	expect_eq "$1: the victim's defaults: message" "qzprintconf-admin: $2" "$(cat "$work/err")"
}
# And once the remedy is done, the victim's own defaults reach their jobs.
victim_works() {  # <row>
	as "$victim" "$A" defaults "$p" MediaType=Thin >/dev/null 2>"$work/err" ||
		fail "$1: after the remedy, the victim's defaults: $(cat "$work/err")"
	expect_eq "$1: the victim's file's owner" "$victim" "$(stat -c %U "$file")"
	as "$filter" "$A" job "$p" --user "$victim" >"$work/out" 2>"$work/err"
	grep -qx MediaType=Thin "$work/out" ||
		fail "$1: after the remedy, the victim's jobs: $(cat "$work/out" "$work/err")"
}

# --- takeovers: the victim's own command names root's remedy ---------------
# Each plant_<row> runs as the attacker and fails when the kernel forbids it.
plant_squatted() { as "$attacker" sh -c 'printf "%s\n" "$1" >"$2"' sh "$(planted "$p")" "$file"; }
plant_symlink() { as "$attacker" ln -s "$(victims_settings)" "$file"; }
plant_hardlink() { as "$attacker" ln "$(victims_settings)" "$file" 2>/dev/null; }
plant_folder() {  # a folder, files and folders in it, that root must take apart
	as "$attacker" mkdir -p "$file/a/b" && as "$attacker" touch "$file/x" "$file/a/b/y"
}
# nest <user> <path> <depth> <name length>: that many folders, one in the
# other, each entered by its name alone so the path may be any length, and
# a file in the deepest; status 1 when a folder cannot be made (the name is
# taken).  (Past PATH_MAX, cd cannot tell the shell where it is, and says
# so: what matters is that it got there.)
nest() {
	as "$1" bash -c 'mkdir "$1" && cd "$1" || exit 1
		name=$(printf "%*s" "$3" "" | tr " " d)
		for ((i = 1; i < $2; i++)); do
			mkdir "$name" && cd "$name" 2>/dev/null || exit 1
		done
		touch bottom' sh "$2" "$3" "$4"
}
plant_deep40() { nest "$attacker" "$file" 40 1; }
plant_deep200() { nest "$attacker" "$file" 200 1; }
plant_deep_long() { nest "$attacker" "$file" 40 120; }  # 4800 bytes of path
plant_hardlink_open() {
	local target
	target=$(victims_settings)
	chmod 666 "$target"  # as the victim's umask 000 would have made it
	as "$attacker" ln "$target" "$file"
}
clears="someone else put it there, and root's \"qzprintconf-admin access @P@\" clears it"
takeovers=(  # row|plant|why the victim's file is not read|root's show warning
	"squatted|plant_squatted|@FILE@, which belongs to $attacker, not to $victim: $clears|@FILE@ belongs to $attacker, not to $victim: it blocks $victim's own defaults"
	"symlink|plant_symlink|@FILE@, which cannot be read: a symbolic link, which is not followed: $clears|@FILE@ is not a regular file: $victim's own defaults cannot be set"
	"folder|plant_folder|@FILE@, which cannot be read: not a regular file: $clears|@FILE@ is not a regular file: $victim's own defaults cannot be set"
	"folder 40 deep|plant_deep40|@FILE@, which cannot be read: not a regular file: $clears|@FILE@ is not a regular file: $victim's own defaults cannot be set"
	"folder 200 deep|plant_deep200|@FILE@, which cannot be read: not a regular file: $clears|@FILE@ is not a regular file: $victim's own defaults cannot be set"
	"folder past PATH_MAX|plant_deep_long|@FILE@, which cannot be read: not a regular file: $clears|@FILE@ is not a regular file: $victim's own defaults cannot be set"
	"hard link|plant_hardlink|@FILE@, which has another name (a hard link): $clears|@FILE@ has another name (a hard link): it is not read as $victim's own defaults"
	"hard link, a file anyone may write|plant_hardlink_open|@FILE@, which has another name (a hard link): $clears|@FILE@ has another name (a hard link): it is not read as $victim's own defaults"
)
for row in "${takeovers[@]}"; do
	IFS='|' read -r name plant why warning <<<"$row"
	new_printer
	if ! $plant; then
		[[ $name == "hard link"* ]] || fail "$name: cannot plant it"
		echo "SKIP $name: protected_hardlinks=$(cat /proc/sys/fs/protected_hardlinks) forbids $attacker a second name of $victim's file"
		continue
	fi
	why=$(fill "$why") warning=$(fill "$warning")
	victims_job "$name" "qzprintconf-admin: job: not using $victim's own defaults: $why"
	victim_refused "$name" "cannot change the defaults of $victim: $why"
	shown=$("$A" show "$p") || fail "$name: show"
	[[ $shown == *"Warning: $warning (\"qzprintconf-admin access $p\" clears it)"* ]] ||
		fail "$name: show does not warn: $shown"
	kept=$(cat "$work/victim/$p.rc" 2>/dev/null || true)
	out=$("$A" access "$p") || fail "$name: access"
	[[ $out == *"removed $file"* ]] || fail "$name: access did not say it removed $file: $out"
	expect_eq "$name: the victim's file the link named" "$kept" "$(cat "$work/victim/$p.rc" 2>/dev/null || true)"
	expect_eq "$name: what access gives back" "$victim 644 0" "$(stat -c '%U %a %s' "$file")"
	! $plant 2>/dev/null || fail "$name: the attacker planted it again after access"
	as "$attacker" rm -f "$file" 2>/dev/null || true
	expect_eq "$name: what the attacker left of it" "$victim 0" "$(stat -c '%U %s' "$file")"
	out=$(as "$filter" "$A" job "$p" --user "$victim" 2>"$work/err") || fail "$name: job"
	expect_eq "$name: the victim's jobs, given back an empty file" "$printed" "$out"
	expect_eq "$name: the job's standard error" "" "$(cat "$work/err")"
	victim_works "$name"
	echo "$name: never read, named by show, removed by access for good"
done

# --- names beside the file: nobody's lock, nobody's temporary -------------
squats=(  # row|the name the attacker takes|root's show warning ("" none)
	"lock name|@FILE@.qzlock|"
	"temp name|@FILE@.qztmp|@FILE@.qztmp belongs to $attacker, not to $victim: it holds the name of $victim's temporary file"
)
for row in "${squats[@]}"; do
	IFS='|' read -r name squat warning <<<"$row"
	new_printer
	squat=$(fill "$squat") warning=$(fill "$warning")
	as "$attacker" sh -c 'printf "%s\n" "$1" >"$2"' sh "$(planted "$p")" "$squat" ||
		fail "$name: the attacker cannot make $squat"
	victim_works "$name"
	expect_eq "$name: what is left beside the file" "$file $squat" "$(echo "$defaults/$p".*)"
	shown=$("$A" show "$p") || fail "$name: show"
	if [ -n "$warning" ]; then
		[[ $shown == *"Warning: $warning (\"qzprintconf-admin access $p\" clears it)"* ]] ||
			fail "$name: show does not warn: $shown"
	fi
	out=$("$A" access "$p") || fail "$name: access"
	[[ $out == *"removed $squat"* ]] || fail "$name: access did not remove $squat: $out"
	expect_eq "$name: after access" "$file" "$(echo "$defaults/$p".*)"
	as "$victim" "$A" defaults "$p" Copies=2 >/dev/null || fail "$name: the victim's next run"
	echo "$name: holds the victim up nowhere; access removes it"
done

# --- deep folders: remove --purge takes them with the printer --------------
# At the victim's defaults name, and at leftover names of the printer's
# settings file (where only those who could change the printer can write).
deep=(  # name in the printer's folder|depth|name length
	"qz@P@rc.old|40|1"
	"qz@P@rc.qztmp.Deep2x|200|1"
	"qz@P@rc.qzlock|40|120"
)
new_printer
plant_deep200 || fail "deep: cannot plant $file"
for row in "${deep[@]}"; do
	IFS='|' read -r name depth length <<<"$row"
	nest root "$shared_printers/$p/inf/$(fill "$name")" "$depth" "$length" ||
		fail "deep: cannot make $name, $depth folders deep"
done
out=$(timeout 60 "$A" remove "$p" --purge 2>"$work/err") ||
	fail "deep: remove --purge: $(cat "$work/err")"
expect_eq "deep: remove --purge said" "" "$(cat "$work/err")"
[[ $out == *"removed $file"* ]] || fail "deep: purge did not say it removed $file: $out"
[ ! -e "$shared_printers/$p" ] || fail "deep: the printer's folder stays"
left=$(ls -A "$defaults" | grep -F "$p." || true)
expect_eq "deep: the printer's defaults" "" "$left"
echo "deep folders: remove --purge took them and the printer"

# --- a name two printers' files can have: it stays its own printer's -------
# "<P>.<uid>.qztmp.123456" reads as P's user's temporary, and it is the file
# of uid 123456 for printer "<P>.<uid>.qztmp": P's access and remove --purge
# leave it, however old.
new_printer
other=$p.$victim_uid.qztmp
printers+=("$other")
"$A" add "$other" "$sample/qzSamplefunc" "$sample/qzSamplerc" >/dev/null ||
	fail "add $other"
theirs=$defaults/$other.123456
printf '[%s]\nCopies=8\n' "$other" >"$theirs"
chown 123456 "$theirs" && chmod 644 "$theirs" && touch -d '2 hours ago' "$theirs"
"$A" access "$p" >/dev/null || fail "shared name: access $p"
[ -e "$theirs" ] || fail "shared name: access $p removed $other's file"
"$A" remove "$p" --purge >/dev/null || fail "shared name: remove $p --purge"
[ -e "$theirs" ] || fail "shared name: remove $p --purge removed $other's file"
echo "shared name: $other's file stays through access and remove --purge of $p"

# --- the victim's own file, not read: theirs to clear ----------------------
plant_group_write() {
	as "$victim" "$A" defaults "$p" Copies=2 >/dev/null || fail "group write: set"
	as "$victim" chmod 664 "$file"
	setpriv --reuid="$attacker" --regid="$(id -g "$attacker")" \
		--groups="$(id -g "$victim")" -- sh -c 'printf "%s\n" "$1" >"$2"' sh \
		"$(planted "$p")" "$file" || fail "group write: the member cannot write"
}
plant_other_printer() {
	as "$victim" sh -c 'printf "%s\n" "$1" >"$2"' sh "$(planted Other)" "$file"
}
resets=(  # row|plant|why the victim's file is not read
	"group write|plant_group_write|@FILE@, which others than its owner can write"
	"other printer|plant_other_printer|@FILE@, whose section is [Other], not [@P@]"
)
for row in "${resets[@]}"; do
	IFS='|' read -r name plant why <<<"$row"
	new_printer
	$plant
	why=$(fill "$why")
	victims_job "$name" "qzprintconf-admin: job: not using $victim's own defaults: $why"
	victim_refused "$name" "cannot change the defaults of $victim: $why (\"qzprintconf-admin defaults $p --reset\" clears it)"
	as "$victim" "$A" defaults "$p" --reset >/dev/null 2>"$work/err" ||
		fail "$name: the victim's reset: $(cat "$work/err")"
	[ ! -e "$file" ] || fail "$name: the victim's reset left $file"
	victim_works "$name"
	echo "$name: never read; the victim's --reset clears it"
done

# --- the rcname file names a file of the victim's in /proc -----------------
# The same bytes in a stored file of the victim's own would be printed.
new_printer
as "$victim" bash -c 'echo $$ >"$2.new" && mv "$2.new" "$2"; exec -a "$1" sleep 60' sh \
	"$(planted "$p")#" "$work/victim/pid" &
for _ in $(seq 100); do [ -s "$work/victim/pid" ] && break; sleep 0.05; done
sleeper=$(cat "$work/victim/pid")
at_exit kill "$sleeper"
proc=/proc/$sleeper/cmdline
expect_eq "/proc: the file's owner" "$victim" "$(stat -c %U "$proc")"
as "$victim" cp "$proc" "$work/victim/stored.rc"
rcname=$shared_tmp/lprng_${p}_rcname
as "$attacker" sh -c 'printf %s "$1" >"$2"' sh "$work/victim/stored.rc" "$rcname"
as "$filter" "$A" job "$p" --user "$victim" 2>/dev/null | grep -qx Copies=77 ||
	fail "/proc: the same bytes in a stored file are not read: the row proves nothing"
as "$attacker" sh -c 'printf %s "$1" >"$2"' sh "$proc" "$rcname"
out=$(as "$filter" "$A" job "$p" --user "$victim" 2>"$work/err") || fail "/proc: job"
expect_eq "/proc: what the victim's jobs print" "$printed" "$out"
# Whose file it is cannot be known from /proc: the job's log is not told.
expect_eq "/proc: the job's standard error" "" "$(cat "$work/err")"
json=$(as "$filter" "$A" job "$p" --user "$victim" --json) || fail "/proc: job --json"
[[ $json == *"\"reason\": \"cannot_open\", \"why\": \"the rcname file names $proc, which cannot be read: not a stored file (it lies on a pseudo file system)\""* ]] ||
	fail "/proc: job --json: $json"
kill "$sleeper"
echo "/proc: the rcname file's /proc file is never read"

# --- the victim's "defaults" killed at each file-system call ---------------
# After each kill the file holds the old or the new defaults (or, where
# there was none, none at all); the victim's next run puts the new ones in
# place and leaves nothing beside the file, the folder being one the victim
# cannot list.
. "$source/tests/support/faults.sh"
command -v strace >/dev/null || skip "strace is not installed"
calls=openat,read,write,fsync,close,rename,unlink,fchmod,fchown,flock,fstat,newfstatat,lseek
args=(defaults "$p" MediaType=Thin Copies=3)
new_printer
args[1]=$p
kill_start() {  # <old text, "" for no file>
	rm -f "$defaults/$p".*
	[ -z "$1" ] && return
	printf '%s\n' "$1" >"$file"
	chown "$victim:" "$file" && chmod 644 "$file"
}
old_text=$(printf '[%s]\n# user: %s\nCopies=2' "$p" "$victim")
kill_start "$old_text"
as "$victim" strace -f -qq -o "$work/victim/clean.trace" -e trace="$calls" "$A" "${args[@]}" \
	>/dev/null || fail "kill: the clean run failed"
new_text=$(cat "$file")
[[ $new_text == *MediaType=Thin* ]] || fail "kill: the clean run wrote: $new_text"
counts=$(call_counts "$work/victim/clean.trace")
points=0
while read -r count call; do
	for ((n = 1; n <= count; n++)); do
		for start in "$old_text" ""; do
			kill_start "$start"
			( as "$victim" strace -f -qq -o /dev/null -e trace="$call" \
				-e inject="$call:signal=KILL:when=$n" "$A" "${args[@]}" \
				>/dev/null 2>&1; exit $? ) 2>/dev/null || true
			now=$(cat "$file" 2>/dev/null || true)
			[ "$now" = "$start" ] || [ "$now" = "$new_text" ] || [ -z "$now" ] ||
				fail "kill at $call #$n: the file holds neither old nor new: $now"
			as "$victim" "$A" "${args[@]}" >/dev/null 2>"$work/err" ||
				fail "kill at $call #$n: the next run: $(cat "$work/err")"
			expect_eq "kill at $call #$n: what the next run leaves" "$file" "$(echo "$defaults/$p".*)"
			expect_eq "kill at $call #$n: the file" "$new_text" "$(cat "$file")"
			points=$((points + 1))
		done
	done
done <<<"$counts"
echo "kills: $points points, each cleaned up by the victim's next run"

# --- ACLs: root's preview prints what the filter's job prints --------------
# The victim's own file, its mode saying one thing and its ACL another.
command -v setfacl >/dev/null || skip "setfacl (acl) is not installed"
acls=(  # row|mode|the victim's ACL entry for the filter's user|read
	"0644, but the filter's user may not|644|u:$filter:---|no"
	"0640, but the filter's user may|640|u:$filter:r|yes"
)
for row in "${acls[@]}"; do
	IFS='|' read -r name mode entry read <<<"$row"
	new_printer
	as "$victim" "$A" defaults "$p" MediaType=Thin >/dev/null || fail "$name: defaults"
	as "$victim" chmod "$mode" "$file"
	as "$victim" setfacl -m "$entry" "$file" || fail "$name: setfacl"
	job=$(as "$filter" "$A" job "$p" --user "$victim" 2>/dev/null) || fail "$name: job"
	preview=$("$A" job "$p" --user "$victim" 2>/dev/null) || fail "$name: root's job"
	expect_eq "$name: root's preview and the filter's job" "$job" "$preview"
	if [ "$read" = yes ]; then
		[[ $job == *$'\nMediaType=Thin\n'* || $job == MediaType=Thin$'\n'* ]] ||
			fail "$name: the job does not read the victim's defaults: $job"
	else
		expect_eq "$name: the job" "$printed" "$job"
	fi
	echo "$name: root's preview prints what the job prints"
done
