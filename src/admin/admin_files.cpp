// Reading the files a user names, in the admin command's words.
#include "admin_files.h"

#include "admin_report.h"

#include "data_file.h"
#include "failure.h"
#include "quoting.h"

#include <cerrno>

namespace qzadmin {

int ReadInputFile(const std::string &path, std::string *pText)
{
	if (qz::ReadDataFile(path, pText) == 0)
		return 0;
	if (qz::LastFailure().nErrno == EFBIG)
		return Fail(1, "cannot read " + qz::Escaped(path) + ": larger than " +
		    std::to_string(qz::kDataFileMax / 1024) + " KiB");
	return FailOn(1, "cannot read", path);
}

} // namespace qzadmin
