// The job's notes: standard error for lpd, syslog(3) for the host.
#include "job_notes.h"

#include "quoting.h"

#include <cstdio>
#include <syslog.h>

namespace qzfilter {

std::string JobName(const LpdJob &job)
{
	std::string name;
	if (!job.number.empty())
		name += " " + qz::Printable(job.number);
	if (!job.user.empty())
		name += " of " + qz::Printable(job.user) +
		    (job.host.empty() ? "" : "@" + qz::Printable(job.host));
	return name.empty() ? name : "job" + name + ": ";
}

void Note(const LpdJob &job, int nPriority, const std::string &text)
{
	static bool s_bOpen = false;
	const std::string line = JobName(job) + text;
	std::fprintf(stderr, "qz-lprng-filter: %s\n", line.c_str());
	if (!s_bOpen) {
		::openlog("qz-lprng-filter", LOG_PID, LOG_LPR);
		s_bOpen = true;
	}
	::syslog(nPriority, "%s", line.c_str());
}

} // namespace qzfilter
