// The permission rule lpd's filter user is judged by: mode bits, and an
// access ACL's entries in the order the kernel takes them, from the facts
// alone, as FilterUser judges a user it is not.
#include "acl_rule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qztest {
namespace {

// The kernel's entry tags, and the id of an entry that names no one.
constexpr unsigned kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04,
    kGroup = 0x08, kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kNoId = 0xffffffffu;

struct Entry {
	unsigned nTag;
	unsigned nPerm;
	std::uint32_t nId;
};

// An access ACL as the kernel keeps it: version 2, then each entry's tag,
// permission (16 bits each) and id (32 bits), little-endian.
std::vector<unsigned char> Acl(std::initializer_list<Entry> entries)
{
	std::vector<unsigned char> bytes{2, 0, 0, 0};
	const auto Put = [&bytes](std::uint32_t nValue, int nBytes) {
		for (int i = 0; i < nBytes; ++i)
			bytes.push_back(static_cast<unsigned char>(nValue >> (8 * i)));
	};
	for (const Entry &entry : entries) {
		Put(entry.nTag, 2);
		Put(entry.nPerm, 2);
		Put(entry.nId, 4);
	}
	return bytes;
}

// The judged user: uid 100, own group 200; lpd's configuration may name
// group 300 for it.  The file's other parties: user 101, groups 201, 301.
constexpr uid_t kMe = 100, kSomeone = 101;
constexpr gid_t kMine = 200, kConfigured = 300, kTheirs = 201;
const qz::AclUser kUserAlone{kMe, kMine, false, 0};
const qz::AclUser kWithGroup{kMe, kMine, true, kConfigured};
// A group named in lpd.conf that this host does not have is not counted.
const qz::AclUser kGroupNotFound{kMe, kMine, false, kConfigured};
const qz::AclUser kRoot{0, 0, false, 0};

constexpr unsigned kRead = 4, kWrite = 2, kSearch = 1, kUse = 7;

TEST(AclRuleTest, Allows)
{
	struct Case {
		const char *pszName;
		qz::AclUser user;
		uid_t nOwner;
		gid_t nGroup;
		mode_t nMode;
		std::vector<unsigned char> acl;  // empty: the file has none
		unsigned nWant;
		bool bAllowed;
	};
	// Each ACL's mode is the one the kernel keeps beside it (the group's
	// bits are the mask's).  Entries for the owner and the others:
	const Entry owner{kUserObj, 6, kNoId}, others0{kOther, 0, kNoId},
	    othersR{kOther, 4, kNoId};
	const Case kCases[] = {
		// Mode bits alone.
		{"owner, owner's bits read", kUserAlone, kMe, kTheirs, 0600, {},
		    kRead, true},
		{"owner is not judged by the group's bits", kUserAlone, kMe, kMine,
		    0060, {}, kRead, false},
		{"owner is not judged by the others' bits", kUserAlone, kMe, kTheirs,
		    0006, {}, kRead, false},
		{"own group, group bits", kUserAlone, kSomeone, kMine, 0640, {},
		    kRead, true},
		{"own group is not judged by the others' bits", kUserAlone, kSomeone,
		    kMine, 0604, {}, kRead, false},
		{"configured group, group bits", kWithGroup, kSomeone, kConfigured,
		    0640, {}, kRead, true},
		{"configured group not found: the others' bits", kGroupNotFound,
		    kSomeone, kConfigured, 0640, {}, kRead, false},
		{"others, others' bits read", kUserAlone, kSomeone, kTheirs, 0604, {},
		    kRead, true},
		{"others, no others' bits", kUserAlone, kSomeone, kTheirs, 0660, {},
		    kRead, false},
		{"a folder to use needs all three bits", kUserAlone, kSomeone, kMine,
		    0750, {}, kUse, false},
		{"a folder the group may use", kUserAlone, kSomeone, kMine, 0770, {},
		    kUse, true},
		{"a folder others may pass through", kUserAlone, kSomeone, kTheirs,
		    0711, {}, kSearch, true},
		{"write is not read", kUserAlone, kSomeone, kTheirs, 0602, {}, kRead,
		    false},
		{"root reads anything", kRoot, kSomeone, kTheirs, 0000, {}, kRead,
		    true},
		{"root reads anything despite an ACL", kRoot, kSomeone, kTheirs, 0000,
		    Acl({{kUserObj, 0, kNoId}, {kUser, 0, 0}, {kGroupObj, 0, kNoId},
		    {kMask, 0, kNoId}, others0}), kRead, true},
		{"an attribute shorter than one entry: the bits", kUserAlone,
		    kSomeone, kTheirs, 0604, {2, 0, 0, 0, 0x20, 0, 0}, kRead, true},

		// Access ACLs.
		{"named user entry", kUserAlone, kSomeone, kTheirs, 0640,
		    Acl({owner, {kUser, 4, kMe}, {kGroupObj, 4, kNoId},
		    {kMask, 4, kNoId}, others0}), kRead, true},
		{"named user entry, limited by the mask", kUserAlone, kSomeone,
		    kTheirs, 0604, Acl({owner, {kUser, 4, kMe}, {kGroupObj, 0, kNoId},
		    {kMask, 0, kNoId}, othersR}), kRead, false},
		{"named user entry without read beats the others", kUserAlone,
		    kSomeone, kTheirs, 0644, Acl({owner, {kUser, 0, kMe},
		    {kGroupObj, 4, kNoId}, {kMask, 4, kNoId}, othersR}), kRead, false},
		{"named user entry beats a granting group", kUserAlone, kSomeone,
		    kMine, 0660, Acl({owner, {kUser, 2, kMe}, {kGroupObj, 4, kNoId},
		    {kMask, 6, kNoId}, others0}), kRead, false},
		{"another user's entry: the others", kUserAlone, kSomeone, kTheirs,
		    0644, Acl({owner, {kUser, 0, kSomeone}, {kGroupObj, 4, kNoId},
		    {kMask, 4, kNoId}, othersR}), kRead, true},
		{"named user with a 32-bit id", {70000, kMine, false, 0}, kSomeone,
		    kTheirs, 0640, Acl({owner, {kUser, 4, 70000},
		    {kGroupObj, 4, kNoId}, {kMask, 4, kNoId}, others0}), kRead, true},
		{"an id equal in its low 16 bits is another user", kUserAlone,
		    kSomeone, kTheirs, 0640, Acl({owner, {kUser, 4, 65536 + kMe},
		    {kGroupObj, 4, kNoId}, {kMask, 4, kNoId}, others0}), kRead, false},
		{"the owner's bits over a named entry for the owner", kUserAlone, kMe,
		    kTheirs, 0600, Acl({{kUserObj, 6, kNoId}, {kUser, 0, kMe},
		    {kGroupObj, 0, kNoId}, {kMask, 0, kNoId}, others0}), kRead, true},
		{"the owner is not limited by the mask", kUserAlone, kMe, kTheirs,
		    0600, Acl({{kUserObj, 6, kNoId}, {kGroupObj, 0, kNoId},
		    {kMask, 0, kNoId}, others0}), kRead, true},
		{"owning group entry", kUserAlone, kSomeone, kMine, 0640,
		    Acl({owner, {kGroupObj, 4, kNoId}, {kMask, 4, kNoId}, others0}),
		    kRead, true},
		{"owning group entry, limited by the mask", kUserAlone, kSomeone,
		    kMine, 0604, Acl({owner, {kGroupObj, 4, kNoId}, {kMask, 0, kNoId},
		    othersR}), kRead, false},
		// With a mask, the mode's group bits are the mask: the entry
		// decides, not the bits.
		{"owning group entry, not the mode's group bits", kUserAlone,
		    kSomeone, kMine, 0640, Acl({owner, {kGroupObj, 0, kNoId},
		    {kGroup, 4, kTheirs}, {kMask, 4, kNoId}, others0}), kRead, false},
		{"no mask: the group entry alone", kUserAlone, kSomeone, kMine, 0640,
		    Acl({owner, {kGroupObj, 4, kNoId}, others0}), kRead, true},
		{"named group entry of the configured group", kWithGroup, kSomeone,
		    kTheirs, 0640, Acl({owner, {kGroupObj, 0, kNoId},
		    {kGroup, 4, kConfigured}, {kMask, 4, kNoId}, others0}), kRead,
		    true},
		{"named group entry of the user's own group", kUserAlone, kSomeone,
		    kTheirs, 0640, Acl({owner, {kGroupObj, 0, kNoId},
		    {kGroup, 4, kMine}, {kMask, 4, kNoId}, others0}), kRead, true},
		{"named group entry of a group not found", kGroupNotFound, kSomeone,
		    kTheirs, 0640, Acl({owner, {kGroupObj, 0, kNoId},
		    {kGroup, 4, kConfigured}, {kMask, 4, kNoId}, others0}), kRead,
		    false},
		{"any matching group entry grants", kWithGroup, kSomeone, kMine,
		    0640, Acl({owner, {kGroupObj, 0, kNoId}, {kGroup, 4, kConfigured},
		    {kMask, 4, kNoId}, others0}), kRead, true},
		{"one group entry must grant all that is wanted", kWithGroup,
		    kSomeone, kMine, 0770, Acl({{kUserObj, 7, kNoId},
		    {kGroupObj, 5, kNoId}, {kGroup, 2, kConfigured},
		    {kMask, 7, kNoId}, others0}), kUse, false},
		{"a group entry granting all that is wanted", kWithGroup, kSomeone,
		    kMine, 0770, Acl({{kUserObj, 7, kNoId}, {kGroupObj, 5, kNoId},
		    {kGroup, 7, kConfigured}, {kMask, 7, kNoId}, others0}), kUse,
		    true},
		{"a member's group entries deny: never the others", kUserAlone,
		    kSomeone, kMine, 0604, Acl({owner, {kGroupObj, 0, kNoId},
		    {kMask, 0, kNoId}, othersR}), kRead, false},
		{"another group's entry: the others", kUserAlone, kSomeone, kTheirs,
		    0644, Acl({owner, {kGroupObj, 4, kNoId}, {kGroup, 4, 301},
		    {kMask, 4, kNoId}, othersR}), kRead, true},
		{"the others' entry lacks search", kUserAlone, kSomeone, kTheirs,
		    0754, Acl({{kUserObj, 7, kNoId}, {kGroupObj, 5, kNoId},
		    {kMask, 5, kNoId}, {kOther, 4, kNoId}}), kSearch, false},
		{"the mask limits write, not read", kUserAlone, kSomeone, kTheirs,
		    0640, Acl({owner, {kUser, 6, kMe}, {kGroupObj, 4, kNoId},
		    {kMask, 4, kNoId}, others0}), kRead | kWrite, false},
	};
	for (const Case &c : kCases) {
		EXPECT_EQ(qz::AclAllows(c.user, c.nOwner, c.nGroup, c.nMode,
		    c.acl.data(), c.acl.size(), c.nWant), c.bAllowed) << c.pszName;
	}
}

} // namespace
} // namespace qztest
