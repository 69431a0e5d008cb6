// Reading the files a user names, whole and once.
#include "admin_files.h"

#include "admin_report.h"

#include "bounded_read.h"
#include "failure.h"
#include "quoting.h"
#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>

namespace qzadmin {

using qz::Escaped;

int ReadInputFile(const std::string &path, std::string *pText)
{
	const qz::UniqueFd fd = qz::OpenUserFile(path.c_str(), O_RDONLY);
	if (fd.IsOpen() && qz::ReadBounded(fd.Get(), kDataFileMax, pText) == 0)
		return 0;
	if (qz::LastFailure().nErrno == EFBIG)
		return Fail(1, "cannot read " + Escaped(path) + ": larger than " +
		    std::to_string(kDataFileMax / 1024) + " KiB");
	return FailOn(1, "cannot read", path);
}

} // namespace qzadmin
