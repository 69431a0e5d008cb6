// Reading the files a user names, whole and once.
#include "data_file.h"

#include "bounded_read.h"
#include "regular_file.h"

#include <fcntl.h>

namespace qz {

int ReadDataFile(const std::string &path, std::string *pText)
{
	const UniqueFd fd = OpenUserFile(path.c_str(), O_RDONLY);
	if (fd.IsOpen() && ReadBounded(fd.Get(), kDataFileMax, pText) == 0)
		return 0;
	return -1;
}

} // namespace qz
