// The kernel's permission rule, without capabilities, for one user judged
// from a file's facts alone: its owner, group and mode bits, and its access
// ACL as the kernel keeps it.  Pure, so that FilterUser can judge as a user
// it is not, and every case of the rule can be stated without files.
#ifndef QZ_ACL_RULE_H
#define QZ_ACL_RULE_H

#include <cstddef>
#include <sys/types.h>

namespace qz {

// The user judged: its uid and own group, and the group lpd's
// configuration names, when bGroup.
struct AclUser {
	uid_t nUid = 0;
	gid_t nGid = 0;
	bool bGroup = false;
	gid_t nGroupGid = 0;
};

// Whether `user` has permission nWant (4 read, 2 write, 1 search; or'ed)
// on a file owned by nOwner and nGroup with mode nMode, whose access ACL
// ("system.posix_acl_access") is the nAcl bytes at pAcl: a 4-byte
// version, then entries of tag (16 bits), permission (16 bits) and id (32
// bits), little-endian.  Fewer bytes than one entry: the file has no ACL,
// and its mode bits alone decide.  Root may do anything.
bool AclAllows(const AclUser &user, uid_t nOwner, gid_t nGroup, mode_t nMode,
    const unsigned char *pAcl, std::size_t nAcl, unsigned nWant);

} // namespace qz

#endif
