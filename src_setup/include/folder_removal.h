// Taking away whatever is at a name: a file, or a folder with all it holds
// however deep it goes, without following a link anywhere in it.
#ifndef QZ_FOLDER_REMOVAL_H
#define QZ_FOLDER_REMOVAL_H

namespace qz {

// Removes pszName in the open folder fdParent (or AT_FDCWD): a file or a
// link by itself, a folder after everything in it.  Each folder is opened
// from the one above it, never through a link, so nothing swapped in
// meanwhile leads the walk out of it; the walk keeps no depth limit and no
// path, so a tree of any depth and any path length goes.  Returns 1 when
// something was removed, 0 when nothing was there, or -1 with the failure
// recorded (failure.h): whatever stopped the walk, as its call met it.
int RemoveTree(int fdParent, const char *pszName);

} // namespace qz

#endif
