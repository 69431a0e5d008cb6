// File-system nodes that are not regular files, planted where the tool
// expects one of its files.
#ifndef QZ_ODD_NODES_H
#define QZ_ODD_NODES_H

#include <string>

namespace qztest {

enum class OddNode { kFifo, kSocket, kDevice, kDirectory };
inline constexpr OddNode kOddNodes[] = {OddNode::kFifo, OddNode::kSocket,
    OddNode::kDevice, OddNode::kDirectory};

const char *OddNodeName(OddNode kind);

// Makes the node at `path`.  False when this user cannot (a device node,
// a character device like /dev/zero, needs root).
bool MakeOddNode(OddNode kind, const std::string &path);

bool IsRegularFile(const std::string &path);

} // namespace qztest

#endif
