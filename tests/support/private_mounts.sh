#!/usr/bin/env bash
# Runs a command in a mount namespace of its own: what it mounts is seen by
# no other process and goes when it ends.
#
# Where "/" is a mount point, unshare makes every mount private.  In a
# chroot into a folder, as Debian's build chroots are, "/" is not one and
# its propagation cannot be changed ("Invalid argument"): the namespace
# keeps what it inherits, each mount the chroot shows is made private, and
# the mount that holds "/", which cannot be named from inside, is probed
# with a tmpfs on a folder of it.  Were that mount shared with the host,
# whatever the command mounts under it would show there too: then no
# namespace is had.  A user namespace, which the kernel refuses to a
# chrooted process, is asked for only by users other than root.
#
# usage: private_mounts.sh <command> [<argument>...]
# Exits with 75 and the reason on standard error when no such namespace can
# be had here; otherwise with the command's status.
set -uo pipefail

cannot() { echo "no private mount namespace here: $*" >&2; exit 75; }

if [ "${QZ_PRIVATE_MOUNTS_INSIDE:-}" != 1 ]; then
	command -v unshare >/dev/null || cannot "unshare (util-linux) is not installed"
	as=()
	[ "$(id -u)" -eq 0 ] || as=(--map-root-user)
	if mountpoint -q /; then
		propagation=private
	else
		propagation=unchanged
	fi
	why=$(unshare --mount --propagation "$propagation" "${as[@]}" true 2>&1) ||
		cannot "unshare --mount ${as[*]}: $why"
	if [ "$propagation" = private ]; then
		exec unshare --mount --propagation private "${as[@]}" -- "$@"
	fi
	QZ_PRIVATE_MOUNTS_INSIDE=1 exec unshare --mount --propagation unchanged "${as[@]}" \
		-- "$BASH" "$0" "$@"
fi
unset QZ_PRIVATE_MOUNTS_INSIDE

# Inside, with the propagation the chroot had.  mountinfo writes a blank in
# a path as \040: printf %b reads it back once the backslash is \0.
[ -r /proc/self/mountinfo ] || cannot "/proc is not mounted"
points=()
while read -r _ _ _ _ point _; do
	points+=("$(printf '%b' "${point//\\/\\0}")")
done </proc/self/mountinfo
for point in "${points[@]}"; do
	mount --make-private "$point" 2>/dev/null ||
		cannot "mount --make-private $point refused"
done

# A folder right under "/" that is no mount point lies on the mount that
# holds "/"; a new mount on it is shared exactly when that mount is.
probe=
for folder in /mnt /srv /media /home /root /etc; do
	if [ -d "$folder" ] && ! mountpoint -q "$folder"; then
		probe=$folder
		break
	fi
done
[ -n "$probe" ] || cannot "no folder under / to probe the mount that holds it"
mount -t tmpfs -o size=4k qz-probe "$probe" || cannot "mount on $probe refused"
line=$(awk -v point="$probe" '$5 == point && / qz-probe / { found = $0 } END { print found }' \
	/proc/self/mountinfo)
umount "$probe" || cannot "the probe on $probe cannot be unmounted"
case " $line " in
*" shared:"*)
	cannot "the mount that holds / is shared with the host, so what a test mounts would show there" \
		"too; make the chroot's folder a mount point of its own first" \
		"(mount --bind DIR DIR; mount --make-private DIR)" ;;
esac
exec "$@"
