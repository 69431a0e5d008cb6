// Why a file a job would read cannot be read, in the words "job" and
// "show" use: only the type check says "not a regular file" (a file
// someone else put there), and an EINVAL from any other call is that
// call's own.
#include "job_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace qztest {
namespace {

const char kDefaults[] = "/defaults/Printer.1000";

TEST(CauseWordsTest, OwnDefaultsThatCannotBeRead)
{
	const std::string remedy = ": someone else put it there, and root's "
	    "\"qzprintconf-admin access Printer\" clears it";
	struct Case {
		qz::Failure cause;
		std::string why;
		bool bTakeover;
	};
	const Case kCases[] = {
		{{qz::kCallTypeCheck, EINVAL}, "not a regular file", true},
		{{"open", ELOOP}, "a symbolic link, which is not followed", true},
		{{"read", EINVAL}, "read: Invalid argument", false},
		{{"open", EINVAL}, "Invalid argument", false},
		{{"read", EIO}, "read: Input/output error", false},
		{{"open", EACCES}, "Permission denied", false},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.why);
		qz::JobSource source;
		source.printer = "Printer";
		source.defaults.state = qz::DefaultsState::kCannotOpen;
		std::strcpy(source.defaults.szPath, kDefaults);
		source.defaults.cause = c.cause;
		EXPECT_EQ(source.defaults.IsTakeover(), c.bTakeover);
		EXPECT_EQ(qz::DefaultsText(source), std::string(kDefaults) +
		    ", which cannot be read: " + c.why + (c.bTakeover ? remedy : ""));
	}
}

TEST(CauseWordsTest, AnRcnameFileThatCannotBeUsed)
{
	struct Case {
		qz::Failure cause;
		std::string why;
	};
	const Case kCases[] = {
		{{qz::kCallNotAPath, EINVAL}, "it does not hold one absolute path"},
		{{qz::kCallTypeCheck, EINVAL}, "not a regular file"},
		{{"read", EINVAL}, "read: Invalid argument"},
		{{qz::kCallFilterUser, EACCES},
		    "the print filter's user lp cannot read it"},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.why);
		qz::JobSource source;
		source.printer = "Printer";
		source.filterUser = "lp";
		source.choice.reason = qz::QueueReason::kRcnameUnusable;
		source.choice.cause = c.cause;
		EXPECT_EQ(qz::ReasonText(source),
		    "the rcname file cannot be used: " + c.why);
	}
}

} // namespace
} // namespace qztest
