// The admin command's one error idiom.
#include "admin_report.h"

#include <cstdio>

namespace qzadmin {

int Fail(int nStatus, const std::string &message)
{
	std::fprintf(stderr, "qzprintconf-admin: %s\n", message.c_str());
	return nStatus;
}

std::string Because(const std::string &path, const qz::Failure &cause)
{
	return path + ": " + qz::DescribeFailure(cause);
}

} // namespace qzadmin
