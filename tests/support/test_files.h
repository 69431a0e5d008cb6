// File helpers for tests: a scratch directory per test and whole-file
// reads and writes.
#ifndef QZ_TEST_FILES_H
#define QZ_TEST_FILES_H

#include <string>
#include <sys/types.h>
#include <vector>

namespace qztest {

// A fresh directory under the build tree, removed with its contents when
// the object goes away.
class ScratchDir {
public:
	ScratchDir();
	~ScratchDir();
	ScratchDir(const ScratchDir &) = delete;
	ScratchDir &operator=(const ScratchDir &) = delete;

	const std::string &Path() const { return path_; }
	std::string operator/(const std::string &name) const
	{
		return path_ + "/" + name;
	}

private:
	std::string path_;
};

void WriteFile(const std::string &path, const std::string &content);
std::string ReadFile(const std::string &path);
bool Exists(const std::string &path);
// Permission bits of the file itself (links not followed).
mode_t ModeOf(const std::string &path);
// Names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string &path);
void MakeDirs(const std::string &path);
void RemoveTree(const std::string &path);

} // namespace qztest

#endif
