// A change refused as asked, said (option_changes.h).
#include "option_changes.h"

#include "admin_report.h"
#include "option_rows.h"
#include "quoting.h"

namespace qzadmin {

int SayRefusedWord(const qz::ChangeResult &result)
{
	switch (result.failed) {
	case qz::ChangeStep::kPair:
		return Fail(kStatusUsage, "expected KEY=VALUE: " +
		    qz::Quoted(result.subject));
	case qz::ChangeStep::kKey:
		// The suggested key is looked up in g_RcInfo, so the printer must be loaded there by now.
		return Fail(kStatusUsage, UnknownKey(g_RcInfo, result.subject));
	case qz::ChangeStep::kValue:
		// Here the subject is the finished message, and the status is the result's own, not the
		// usage status.
		return Fail(result.nStatus, result.subject);
	default:
		return result.nStatus;
	}
}

} // namespace qzadmin
