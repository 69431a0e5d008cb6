// The permission rule of acl_rule.h: the owner's bits for the owner, the
// group's for a member, the others' for everyone else; where the file has
// an access ACL, its entries in the order the kernel takes them.
#include "acl_rule.h"

namespace qz {
namespace {

// The access ACL's entry tags.
constexpr unsigned long kAclUser = 0x02, kAclGroupObj = 0x04,
    kAclGroup = 0x08, kAclMask = 0x10, kAclOther = 0x20;

bool IsMember(const AclUser &user, gid_t nGid)
{
	return nGid == user.nGid || (user.bGroup && nGid == user.nGroupGid);
}

} // namespace

bool AclAllows(const AclUser &user, uid_t nOwner, gid_t nGroup, mode_t nMode,
    const unsigned char *pAcl, std::size_t nAcl, unsigned nWant)
{
	if (user.nUid == 0)
		return true;
	const auto Bits = [nMode](unsigned nShift) {
		return (static_cast<unsigned>(nMode) >> nShift) & 7u;
	};
	if (nAcl < 4 + 8) {
		if (nOwner == user.nUid)
			return (Bits(6) & nWant) == nWant;
		return ((IsMember(user, nGroup) ? Bits(3) : Bits(0)) & nWant) ==
		    nWant;
	}
	const auto Field = [pAcl](std::size_t nAt, std::size_t nBytes) {
		unsigned long nValue = 0;
		for (std::size_t i = nBytes; i-- > 0;)
			nValue = (nValue << 8) | pAcl[nAt + i];
		return nValue;
	};
	const std::size_t nEntries = (nAcl - 4) / 8;
	unsigned nMask = 7, nOther = 0;
	bool bNamed = false, bInGroup = false, bGroupGrants = false;
	unsigned nNamed = 0;
	for (std::size_t i = 0; i < nEntries; ++i) {
		const std::size_t nAt = 4 + 8 * i;
		const unsigned long nTag = Field(nAt, 2), nId = Field(nAt + 4, 4);
		const unsigned nPerm = static_cast<unsigned>(Field(nAt + 2, 2)) & 7u;
		if (nTag == kAclMask)
			nMask = nPerm;
		else if (nTag == kAclOther)
			nOther = nPerm;
		else if (nTag == kAclUser && nId == user.nUid) {
			bNamed = true;
			nNamed = nPerm;
		} else if ((nTag == kAclGroupObj && IsMember(user, nGroup)) ||
		    (nTag == kAclGroup && IsMember(user, static_cast<gid_t>(nId)))) {
			bInGroup = true;
			bGroupGrants = bGroupGrants || (nPerm & nWant) == nWant;
		}
	}
	if (nOwner == user.nUid)
		return (Bits(6) & nWant) == nWant;
	if (bNamed)
		return (nNamed & nMask & nWant) == nWant;
	if (bInGroup)
		return bGroupGrants && (nMask & nWant) == nWant;
	return (nOther & nWant) == nWant;
}

} // namespace qz
