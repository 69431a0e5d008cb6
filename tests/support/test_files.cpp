// File helpers for tests.
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {

ScratchDir::ScratchDir()
{
	std::string pattern = std::string(QZ_TEST_SCRATCH) + "/scratch.XXXXXX";
	MakeDirs(QZ_TEST_SCRATCH);
	if (::mkdtemp(pattern.data()) == nullptr)
		ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
	path_ = pattern;
}

ScratchDir::~ScratchDir()
{
	RemoveTree(path_);
}

void WriteFile(const std::string &path, const std::string &content)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << content;
	if (!out)
		ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

bool Exists(const std::string &path)
{
	struct stat info;
	return ::lstat(path.c_str(), &info) == 0;
}

mode_t ModeOf(const std::string &path)
{
	struct stat info;
	if (::lstat(path.c_str(), &info) != 0)
		return 0;
	return info.st_mode & 07777;
}

std::vector<std::string> ListDir(const std::string &path)
{
	std::vector<std::string> names;
	if (DIR *dir = ::opendir(path.c_str())) {
		while (const dirent *entry = ::readdir(dir)) {
			const std::string name = entry->d_name;
			if (name != "." && name != "..")
				names.push_back(name);
		}
		::closedir(dir);
	}
	std::sort(names.begin(), names.end());
	return names;
}

void MakeDirs(const std::string &path)
{
	for (std::size_t nSlash = path.find('/', 1);;
	     nSlash = path.find('/', nSlash + 1)) {
		(void)::mkdir(path.substr(0, nSlash).c_str(), 0755);
		if (nSlash == std::string::npos)
			break;
	}
}

void RemoveTree(const std::string &path)
{
	struct stat info;
	if (::lstat(path.c_str(), &info) != 0)
		return;
	if (S_ISDIR(info.st_mode)) {
		for (const std::string &name : ListDir(path))
			RemoveTree(path + "/" + name);
		(void)::rmdir(path.c_str());
	} else {
		(void)::unlink(path.c_str());
	}
}

} // namespace qztest
