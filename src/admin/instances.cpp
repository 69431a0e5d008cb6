// "list", "add" and "remove": the qzprintconf_<printer> links beside the
// generic executable, and the printer's files under the printers root.
#include "admin.h"

#include "durable_file.h"
#include "printer_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qzadmin {
namespace {

constexpr char kPrefix[] = "qzprintconf_";
constexpr char kGeneric[] = "qzprintconf";
constexpr std::size_t kFileMax = 1 << 20;  // data files are small

bool Exists(const std::string &path)
{
	struct stat info;
	return ::lstat(path.c_str(), &info) == 0;
}

std::string InstancePath(const Install &install, const std::string &name)
{
	return install.binDir + "/" + kPrefix + name;
}

bool ReadWhole(const char *pszPath, std::string *pText)
{
	std::ifstream in(pszPath, std::ios::binary);
	if (!in)
		return false;
	std::ostringstream text;
	text << in.rdbuf();
	*pText = text.str();
	return !in.bad();
}

void MakeDirs(const std::string &path)
{
	for (std::size_t nSlash = path.find('/', 1);;
	     nSlash = path.find('/', nSlash + 1)) {
		(void)::mkdir(path.substr(0, nSlash).c_str(), 0755);
		if (nSlash == std::string::npos)
			return;
	}
}

// Checks both files with the store before anything is copied.
int CheckPrinterFiles(const std::string &name, const char *pszFunc,
    const char *pszRc, std::string *pFunc, std::string *pRc)
{
	const int nStatus = LoadPrinterFrom(name, pszFunc, pszRc, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;
	if (!ReadWhole(pszFunc, pFunc) || !ReadWhole(pszRc, pRc))
		return Fail(1, "cannot read the printer files");
	if (pFunc->size() > kFileMax || pRc->size() > kFileMax)
		return Fail(1, "printer files larger than 1 MiB");
	return 0;
}

int FailToCreate(const char *pszPath)
{
	if (errno == EEXIST)
		return Fail(kStatusConflict,
		    std::string("printer file already exists: ") + pszPath);
	return Fail(1, std::string("cannot write ") + pszPath);
}

// Copies the files in, refusing to replace any; returns a status.
int InstallPrinterFiles(const std::string &name, const char *pszFunc,
    const char *pszRc)
{
	std::string func, rc;
	const int nStatus = CheckPrinterFiles(name, pszFunc, pszRc, &func, &rc);
	if (nStatus != 0)
		return nStatus;
	char szFunc[qz::kPathSize];
	char szRc[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc))
		return Fail(1, "path too long for printer " + name);
	for (const char *pszPath : {szFunc, szRc}) {
		if (Exists(pszPath))
			return Fail(kStatusConflict,
			    std::string("printer file already exists: ") + pszPath);
	}
	const std::string dir(szFunc, std::strrchr(szFunc, '/'));
	MakeDirs(dir);
	// The check above is for the message; the creation itself refuses a
	// file that appeared since, so nothing is ever replaced.
	if (qz::CreateFileDurably(szFunc, func, 0644) != 0)
		return FailToCreate(szFunc);
	if (qz::CreateFileDurably(szRc, rc, 0666) != 0) {
		const int nFailure = FailToCreate(szRc);
		(void)::unlink(szFunc);
		return nFailure;
	}
	return 0;
}

// Takes back the files InstallPrinterFiles() just put in place.
void RemovePrinterFiles(const std::string &name)
{
	char szFunc[qz::kPathSize];
	char szRc[qz::kPathSize];
	if (qz::BuildFuncPath(name.c_str(), szFunc) &&
	    qz::BuildRcPath(name.c_str(), szRc)) {
		(void)::unlink(szFunc);
		(void)::unlink(szRc);
	}
}

} // namespace

int ListInstances(const Install &install)
{
	DIR *pDir = ::opendir(install.binDir.c_str());
	if (pDir == nullptr)
		return Fail(1, "cannot read " + install.binDir);
	std::vector<std::string> names;
	while (const dirent *pEntry = ::readdir(pDir)) {
		const std::string file = pEntry->d_name;
		if (file.rfind(kPrefix, 0) == 0 && file.size() > sizeof kPrefix - 1)
			names.push_back(file.substr(sizeof kPrefix - 1));
	}
	::closedir(pDir);
	std::sort(names.begin(), names.end());
	for (const std::string &name : names)
		std::printf("%s\n", name.c_str());
	return 0;
}

int AddInstance(const Install &install, const std::string &name,
    const char *pszFuncFile, const char *pszRcFile)
{
	const std::string instance = InstancePath(install, name);
	if (!Exists(install.binDir + "/" + kGeneric))
		return Fail(1, "no " + std::string(kGeneric) + " in " + install.binDir);
	if (Exists(instance))
		return Fail(kStatusConflict, "instance already exists: " + instance);
	if (pszFuncFile != nullptr) {
		const int nStatus = InstallPrinterFiles(name, pszFuncFile, pszRcFile);
		if (nStatus != 0)
			return nStatus;
	}
	if (::symlink(kGeneric, instance.c_str()) != 0) {
		const int nError = errno;
		// No half-added printer: files without an instance go again.
		if (pszFuncFile != nullptr)
			RemovePrinterFiles(name);
		return Fail(1, "cannot create " + instance + ": " +
		    std::strerror(nError));
	}
	// Bash completion is looked up by command name: give the instance one.
	// Without it only the completion of this one command is missing.
	const std::string completion = install.completionDir + "/" + kGeneric;
	const std::string own = install.completionDir + "/" + kPrefix + name;
	if (Exists(completion) && ::symlink(kGeneric, own.c_str()) != 0)
		std::fprintf(stderr, "qzprintconf-admin: no bash completion for %s\n",
		    name.c_str());
	return 0;
}

int RemoveInstance(const Install &install, const std::string &name)
{
	const std::string instance = InstancePath(install, name);
	struct stat info;
	if (::lstat(instance.c_str(), &info) != 0)
		return Fail(kStatusConflict, "no such instance: " + instance);
	if (!S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode))
		return Fail(kStatusConflict, "not an instance: " + instance);
	if (::unlink(instance.c_str()) != 0)
		return Fail(1, "cannot remove " + instance + ": " +
		    std::strerror(errno));
	const std::string completion = install.completionDir + "/" + kPrefix + name;
	if (::lstat(completion.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
		(void)::unlink(completion.c_str());
	return 0;
}

} // namespace qzadmin
