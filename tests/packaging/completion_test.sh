#!/usr/bin/env bash
# Bash completion as a user meets it: keys typed into a real interactive
# bash under tmux, the candidates read from the screen.  First a fresh
# login shell with bash-completion loaded, where an instance's completion
# is found through the folder that "qzprintconf-admin add" created; then a
# shell without bash-completion that sources the file itself.  In both:
# option and value words, KEY=VALUE with only permitted values, flags
# offered once, file names, and printer names and words that hold shell
# code, which must be offered quoted and never run.  The script passes
# shellcheck.
# usage: completion_test.sh <tool built with test roots>
#   <admin command built with instance folders of its own>
#   <the folder those are in (its bin/ and share/)> <source dir>
tool=$(realpath "$1") admin=$(realpath "$2") local=$3 source=$4
. "$source/tests/support/lib.sh"
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }
# The script as bash reads it passes shellcheck (its bash-completion idioms
# marked where they stand).
if command -v shellcheck >/dev/null; then
	findings=$(timeout 60 shellcheck -s bash "$source/packaging/qzprintconf.bash-completion" 2>&1) ||
		fail "shellcheck: $findings"
else
	[ "${CI:-}" != true ] || fail "shellcheck is not installed (scripts/deps.sh test installs it)"
	echo "shellcheck is not installed: the completion script not checked"
fi
command -v tmux >/dev/null || skip "tmux is not installed"
# tmux gives the shell a terminal of its own, from /dev/pts; where that is
# not mounted (a chroot that bound /dev alone) it says only "fork failed".
[ -c /dev/pts/ptmx ] ||
	fail "needs /dev/pts mounted (mount -t devpts devpts /dev/pts): tmux runs the shell under test on a terminal of its own"
[ -r /usr/share/bash-completion/bash_completion ] &&
	[ -r /etc/profile.d/bash_completion.sh ] ||
	skip "bash-completion is not installed"
make_work

# What the package installs, in a prefix of its own.
prefix=$work/usr
completions=$prefix/share/bash-completion/completions
mkdir -p "$prefix/bin" "$completions"
cp "$tool" "$prefix/bin/qzprintconf"
cp "$admin" "$prefix/bin/qzprintconf-admin"
for command in qzprintconf qzprintconf-admin; do
	cp "$source/packaging/qzprintconf.bash-completion" "$completions/$command"
done
admin=$prefix/bin/qzprintconf-admin
sample=$source/sample/Printers/Sample/inf

# The folders the admin command puts instances and completion links in,
# as on a fresh system: the instance folder and share/ exist, nothing
# below share/ does.
rm -rf "$local"
mkdir -p "$local/bin" "$local/share"
at_exit rm -rf "$local"
printer=Cmp$$
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer" "$QZ_TEST_ROOT/Printers/${printer}x"

# A completion folder that cannot be made costs the completion, with a
# word, not the instance.
touch "$local/share/bash-completion"
status=0
warning=$(timeout 20 "$admin" add "${printer}x" "$sample/qzSamplefunc" "$sample/qzSamplerc" 2>&1 >/dev/null) ||
	status=$?
expect_eq "add without a completion folder" 0 "$status"
[[ $warning == *"no bash completion for ${printer}x: cannot create $local/share/bash-completion/completions: Not a directory"* ]] ||
	fail "add without a completion folder: [$warning]"
[ -L "$local/bin/qzprintconf_${printer}x" ] || fail "no instance without a completion folder"
timeout 20 "$admin" remove "${printer}x" --purge >/dev/null 2>&1 || fail "remove ${printer}x failed"
rm "$local/share/bash-completion"

# add makes the completion folder, readable by all whatever the umask.
(umask 077 && timeout 20 "$admin" add "$printer" "$sample/qzSamplefunc" "$sample/qzSamplerc") >/dev/null ||
	fail "add failed"
for folder in bash-completion bash-completion/completions; do
	expect_eq "mode of share/$folder" 755 "$(stat -c %a "$local/share/$folder")"
done
expect_eq "completion link" "$(realpath "$completions/qzprintconf")" \
	"$(readlink -f "$local/share/bash-completion/completions/qzprintconf_$printer")"

# Planted by hand beside it, bypassing add: instances whose names hold
# shell code or a pattern.  The shell runs in cwd/, where a name run as
# code would create a ran* file and a name globbed would become "globbed".
for name in '$(>ran1)' '`>ran2`' '*'; do
	ln -s "$prefix/bin/qzprintconf" "$local/bin/qzprintconf_$name"
done
mkdir "$work/cwd"
touch "$work/cwd/qzprintconf_globbed" "$work/cwd/globbed" "$work/cwd/reset-me"
# An instance and an admin command of someone else's making, whose usage
# listing, keys and values hold shell code.
evil=$work/evil
mkdir -p "$evil"
cat >"$evil/qzprintconf_Evil" <<'EOF'
#!/bin/sh
printf '%s\n' 'Usage on Evil:' ' -md    : MediaType' ' -$(>ran3) : x' ' -`>ran4` : y' ' -* : z'
EOF
cat >"$evil/qzprintconf-admin" <<'EOF'
#!/bin/sh
case $1 in
--help) printf '%s\n' 'usage: qzprintconf-admin list' \
	'       qzprintconf-admin show PRINTER' \
	'       qzprintconf-admin set PRINTER [--check] KEY=VALUE...' ;;
list) printf '%s\n' Evil '$(>ran8)' ;;
show) printf 'show [%s]\n' "$2" ;;
keys) printf '%s\n' MediaType '$(>ran5)' ;;
values) printf '%s\n' Thick '$(>ran6)' '`>ran7`' '*' ;;
esac
EOF
chmod 755 "$evil/qzprintconf_Evil" "$evil/qzprintconf-admin"
# Root's presets of the printer, as files beside its settings file; one
# whose name no preset may have is not offered.
for preset in draft wide-2 9up; do
	: >"$QZ_TEST_ROOT/Printers/$printer/inf/qz$printer.$preset.preset"
done
# Files for -rcfile, with word-break characters and a blank in names.
mkdir "$work/rc"
touch "$work/rc/a.rc" "$work/rc/b=c.rc" "$work/rc/d:e.rc" "$work/rc/f g.rc"

home=$work/home
mkdir "$home"
cat >"$home/.inputrc" <<EOF
\$include /etc/inputrc
# One candidate a line, never a question or a pager: the screen is read.
set completion-display-width 0
set completion-query-items 0
set page-completions off
set bell-style none
EOF
[ -r /etc/inputrc ] || sed -i 1d "$home/.inputrc"
# As /usr/local/bin is on every PATH, and /usr/local/share and /usr/share
# are where bash-completion looks by default.
cat >"$home/.bash_profile" <<EOF
PATH=$(printf %q "$local/bin:$prefix/bin"):\$PATH:$(printf %q "$evil")
export XDG_DATA_DIRS=$(printf %q "$local/share:$prefix/share"):/usr/local/share:/usr/share
PS1='qz\$ '
EOF
# A user without bash-completion sources the file from the .bashrc.
cat >"$home/plain.bashrc" <<EOF
PATH=$(printf %q "$local/bin:$prefix/bin"):/usr/bin:/bin:$(printf %q "$evil")
PS1='qz\$ '
. $(printf %q "$completions/qzprintconf")
EOF

socket=qzcmp$$
tmux_() { timeout 10 tmux -L "$socket" "$@"; }
at_exit timeout 10 tmux -L "$socket" kill-server
unset TMUX

# screen_with <text>: the screen once it shows the text; fails after 20 s.
screen_with() {
	local screen deadline=$((SECONDS + 20))
	while :; do
		screen=$(tmux_ capture-pane -p -J -t qz) || fail "tmux capture-pane failed"
		[[ $screen == *"$1"* ]] && break
		((SECONDS < deadline)) || fail "waited in vain for [$1]; the screen: $screen"
		sleep 0.02
	done
	printf '%s\n' "$screen"
}

# start_shell <bash arguments>: a new shell as a new login would have it:
# nothing of this test's environment.
start_shell() {
	tmux_ kill-server >/dev/null 2>&1 || true
	printf '%s\n' '#!/bin/sh' "cd $(printf %q "$work/cwd") &&" \
		"exec env -i HOME=$(printf %q "$home") TERM=screen bash $(printf '%q ' "$@")" \
		>"$work/shell.sh"
	tmux_ -f /dev/null new-session -d -s qz -x 220 -y 80 "sh $(printf %q "$work/shell.sh")" ||
		fail "tmux did not start"
	screen_with 'qz$ ' >/dev/null
}

# keys <key>... [-- <text> <key>...]...: sends them to the shell in one
# go: key names, and after each "--" one text typed as it is.
keys() {
	local -a commands=()
	while (($#)); do
		if [ "$1" = -- ]; then
			commands+=(send-keys -t qz -l -- "$2" ";")
			shift 2
		else
			commands+=(send-keys -t qz "$1" ";")
			shift
		fi
	done
	tmux_ "${commands[@]}" || fail "tmux send-keys failed"
}

# next_mark: $mark becomes a mark not used before, also when called in a
# subshell (as "$(offered ...)" does).
echo 0 >"$work/mark"
next_mark() {
	mark=$(($(<"$work/mark") + 1))
	echo "$mark" >"$work/mark"
}

# typed <line> <key>: types the line, presses the key (Tab: completes;
# M-?: lists the candidates) and then a new mark; $screen once the mark is
# there, so the completion is over.
typed() {
	next_mark
	keys C-u C-l -- "$1" "$2" -- "#m$mark"
	screen=$(screen_with "#m$mark")
	printf '%s\n' "$screen" >"$work/screen"
	case_mark=$mark
	# After a completion that found nothing (the line as typed, alone),
	# readline's next M-? inserts a single candidate instead of listing
	# it: a completion that finds one clears that.
	if [ "$screen" = "qz\$ $1#m$mark" ]; then
		next_mark
		keys C-u C-l -- ": ./reset-" Tab -- "#m$mark"
		screen_with "reset-me #m$mark" >/dev/null
	fi
}

# offered <line>: the candidates listed for it, sorted, one a line.
offered() {
	typed "$1" M-?
	sed -e '1d' -e '/#m[0-9]*$/,$d' -e '/^$/d' <<<"$screen" | LC_ALL=C sort
}

# completed <line>: the line once Tab has completed it.
completed() {
	typed "$1" Tab
	sed -n "s/^qz\\$ \\(.*\\)#m$case_mark\$/\\1/p" <<<"$screen" | tail -n 1
}

# expect_screen <what> <expected> <actual>: expect_eq, showing the screen.
expect_screen() {
	[ "$2" = "$3" ] ||
		fail "$1: expected [$2], got [$3]; the screen:"$'\n'"$(<"$work/screen")"
}

# words <word>...: the expected candidates, as offered() gives them.
words() { printf '%s\n' "$@" | sed '/^$/d' | LC_ALL=C sort; }

# run <line>: runs it in the shell; its output.
run() {
	next_mark
	keys C-u C-l -- "$1; printf '%s%s\n' =m $mark" Enter
	screen=$(screen_with "=m$mark"$'\n')
	sed -e '1d' -e "/^=m$mark\$/,\$d" <<<"$screen"
}

P=qzprintconf_$printer
A=qzprintconf-admin
rc=$work/rc
# What each line offers (M-?, the candidates separated by commas) or
# becomes (Tab), in either shell.
cases=(
	"M-?|$P -c|-cm,-collate,-copies,-cont,-corm"
	"Tab|$P -m|$P -md "
	"Tab|$local/bin/$P -m|$local/bin/$P -md "
	"M-?|$P -md Th|Thick,Thin"
	"M-?|$P -md Thin -m|"
	"M-?|$P -md Thin -c|-cm,-collate,-copies,-cont,-corm"
	"M-?|$P -improve |OFF,QZLessPaperCurl"
	"M-?|$P -copies |1..999"
	"Tab|$P -copies |$P -copies "
	"Tab|$P -copies 5|$P -copies 5"
	"M-?|$P -rcfile $rc/|a.rc,b=c.rc,d:e.rc,f g.rc"
	"Tab|$P -rcfile $rc/b=|$P -rcfile $rc/b=c.rc "
	"Tab|$P -rcfile $rc/d:|$P -rcfile $rc/d:e.rc "
	"Tab|$P -rcfile $rc/f|$P -rcfile $rc/f\\ g.rc "
	"M-?|$P -rcfile $rc/a.rc -md Thi|Thick,Thin"
	"Tab|$A rem|$A remove "
	"Tab|$A show Cmp|$A show $printer "
	"M-?|$A show $printer -|--filter-user,--json"
	"M-?|$A show $printer --json -|--filter-user"
	"M-?|$A show $printer --filter-user roo|root"
	"Tab|$A remove $printer --pu|$A remove $printer --purge "
	"M-?|$A remove $printer --|--printcap,--purge"
	"M-?|$A remove $printer --purge --|--printcap"
	"M-?|$A check $printer --|--filter-user,--printcap"
	"M-?|$A check $printer --printcap $rc/|a.rc,b=c.rc,d:e.rc,f g.rc"
	"Tab|$A printc|$A printcap "
	"M-?|$A printcap $printer --|--device"
	"M-?|$A printcap $printer --device $rc/|a.rc,b=c.rc,d:e.rc,f g.rc"
	"M-?|$A set $printer --check -|--json,--no-repair,--reset"
	"M-?|$A set $printer Co|Collate=,Contrast=,Copies="
	"Tab|$A set $printer Med|$A set $printer MediaType="
	"M-?|$A set $printer MediaType=|Env,Glossy,Label,Plain,Recycled,Thick,Thin"
	"M-?|$A set $printer MediaType=Th|Thick,Thin"
	"Tab|$A set $printer MediaType=Thic|$A set $printer MediaType=Thick "
	"M-?|$A set $printer MediaType=Thicke|"
	"M-?|$A set $printer Copies=|1..999"
	"Tab|$A set $printer Copies=|$A set $printer Copies="
	# A key is offered once, whatever name or case gave it.
	"M-?|$A set $printer md=Thick Med|"
	"M-?|$A set $printer -MD=Thick copies=2 Co|Collate=,Contrast="
	"M-?|$A set $printer --check MediaType=Thin Copies=2 Co|Collate=,Contrast="
	"Tab|$A set $printer md=Thic|$A set $printer md=Thick "
	"M-?|$A get $printer Med|MediaType"
	"M-?|$A values $printer Med|MediaType"
	"M-?|$A values $printer MediaType |"
	"M-?|$A add New --group roo|root"
	"M-?|$A job $printer --|--filter-user,--json,--options,--user"
	"M-?|$A job $printer --user roo|root"
	"M-?|$A job $printer --user root --json --|--filter-user,--options"
	"M-?|$A defaults $printer --|--check,--filter-user,--json,--no-repair,--reset,--user"
	"M-?|$A defaults $printer Co|Collate=,Contrast=,Copies="
	"M-?|$A defaults $printer MediaType=Th|Thick,Thin"
	"M-?|$A defaults $printer --reset Co|Collate,Contrast,Copies"
	# PRINTER/PRESET where a preset may be named; then the printer's keys.
	"M-?|$A set $printer/|$printer/draft,$printer/wide-2"
	"Tab|$A printcap $printer/d|$A printcap $printer/draft "
	"M-?|$A defaults $printer/w|$printer/wide-2"
	"M-?|$A show $printer/|"
	"M-?|$A set $printer/draft Co|Collate=,Contrast=,Copies="
	"M-?|$A set $printer/draft MediaType=Th|Thick,Thin"
	"M-?|$A set $printer --|--check,--json,--no-repair,--reset"
	"M-?|$A set $printer --reset Co|Collate,Contrast,Copies"
	"M-?|$A set $printer --reset copies Co|Collate,Contrast"
	"Tab|$A set $printer --reset MediaT|$A set $printer --reset MediaType "
	"M-?|$A --|--help,--version"
	"M-?|$A add New $rc/|a.rc,b=c.rc,d:e.rc,f g.rc"
	# Names and words that hold shell code: offered quoted, never run.
	"M-?|$A show |$printer,\\\$\\(\\>ran1\\),\\\`\\>ran2\\\`,\\*"
	"Tab|$A show \\\$|$A show \\\$\\(\\>ran1\\) "
	"M-?|qzprintconf_Evil -|-md,-\\\$\\(\\>ran3\\),-\\\`\\>ran4\\\`,-\\*"
	"M-?|qzprintconf_Evil -md |Thick,\\\$\\(\\>ran6\\),\\\`\\>ran7\\\`,\\*"
	"M-?|$evil/$A set Evil |MediaType=,\\\$\\(\\>ran5\\)="
	"M-?|$evil/$A set Evil MediaType=|Thick,\\\$\\(\\>ran6\\),\\\`\\>ran7\\\`,\\*"
)

check_cases() {  # <shell's name>
	local row key line expected list
	for row in "${cases[@]}"; do
		IFS='|' read -r key line expected <<<"$row"
		if [ "$key" = Tab ]; then
			expect_screen "$1: [$line<Tab>]" "$expected" "$(completed "$line")"
		else
			IFS=, read -r -a list <<<"$expected"
			expected=$(words "${list[@]}")
			expect_screen "$1: [$line<M-?>]" "$expected" "$(offered "$line")"
		fi
	done
	# The subcommands: at least these, and every one offered is one.
	local subcommand all output
	all=$(offered "$A ")
	for subcommand in add get keys list printcap remove set show values; do
		grep -qx "$subcommand" <<<"$all" || fail "$1: subcommand $subcommand not offered: $all"
	done
	while read -r subcommand; do
		output=$(timeout 10 "$admin" "$subcommand" 2>&1 </dev/null || true)
		[[ $output != *"unknown subcommand"* ]] ||
			fail "$1: offered $subcommand, which is no subcommand"
	done <<<"$all"
	# A completed name holding code, run: it arrives as the text it is.
	local line
	line=$(completed "$evil/$A show \\\$")
	expect_eq "$1: completed name" "$evil/$A show \\\$\\(\\>ran8\\) " "$line"
	expect_eq "$1: completed name, run" "show [\$(>ran8)]" "$(run "$line")"
	local ran
	ran=$(cd "$work/cwd" && ls ran* 2>/dev/null || true)
	[ -z "$ran" ] || fail "$1: the completion ran code from a name or a word: $ran"
}

# A fresh login shell: bash-completion is loaded by the system's profile
# and finds the instance's completion through the folder add made, the
# first time the instance is completed.
start_shell --login -i
expect_eq "fresh login shell: loaded" "no completion yet" \
	"$(run "complete -p $P >/dev/null 2>&1 || echo no completion yet")"
expect_eq "fresh login shell: options" \
	"$(words -md -pt -inslot -reso -copies -collate -rev -corm -cm -gray -bp -ts \
		-improve -brit -cont -red -green -blue -satu -duplex -sb -rcfile)" \
	"$(offered "$P -")"
check_cases "login shell"

# Without bash-completion, "=" and ":" still break words.
start_shell --noprofile --rcfile "$home/plain.bashrc" -i
expect_eq "plain shell" "without bash-completion, with = and :" \
	"$(run 'declare -F _init_completion >/dev/null || [[ $COMP_WORDBREAKS != *=* || $COMP_WORDBREAKS != *:* ]] || echo without bash-completion, with = and :')"
check_cases "plain shell"
echo "completion: ok"
