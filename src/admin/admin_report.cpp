// The admin command's one error idiom.
#include "admin_report.h"

#include "durable_folder.h"
#include "quoting.h"

#include <cstdio>

namespace qzadmin {

using qz::Escaped;

// Words failures for standard error and hands the exit status back, so a caller can report and
// return in one statement. FileFailure takes its cause from the last failure recorded, so it has
// to run before another call records a new one.
int Fail(int nStatus, const std::string &message)
{
	std::fprintf(stderr, "qzprintconf-admin: %s\n", message.c_str());
	return nStatus;
}

std::string Because(const std::string &path, const qz::Failure &cause)
{
	return path + ": " + qz::DescribeCause(cause);
}

std::string FileFailure(const std::string &doing, const std::string &path)
{
	return doing + " " + Because(Escaped(path), qz::LastFailure());
}

int FailOn(int nStatus, const std::string &doing, const std::string &path)
{
	return Fail(nStatus, FileFailure(doing, path));
}

void Warn(const std::string &message)
{
	std::fprintf(stderr, "qzprintconf-admin: warning: %s\n", message.c_str());
}

void SyncFolderOrWarn(const std::string &folder)
{
	// Returns nothing, so a failed sync cannot change the caller's status.
	if (qz::SyncFolder(folder.c_str()) != 0)
		Warn(FileFailure("cannot sync folder", folder) +
		    " (the change may not survive a power loss)");
}

} // namespace qzadmin
