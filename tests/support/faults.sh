# Shared by the fault tests: the error each file-system call is made to fail
# with, the calls a clean run makes, and the strace fault of one point.
# Sourced after lib.sh.

# fault_error <call>: the errno a real system gives that call most often.
fault_error() {
	case $1 in
	write|pwrite64) echo ENOSPC ;;
	open|openat|creat|unlink|unlinkat|link|linkat|symlink|symlinkat|mkdir|mkdirat|rmdir|rename*)
		echo EACCES ;;
	*chmod*|*chown*) echo EPERM ;;
	flock) echo ENOLCK ;;
	*) echo EIO ;;
	esac
}

# call_counts <strace output>: "<count> <call>" for each call it traced.
call_counts() {
	sed -n 's/^[0-9]* *\([a-z0-9_]*\)(.*/\1/p' "$1" | sort | uniq -c
}

# fault_for <call> <error|kill>: the fault strace's inject= takes.
fault_for() {
	if [ "$2" = error ]; then
		echo "error=$(fault_error "$1")"
	else
		echo signal=KILL
	fi
}
