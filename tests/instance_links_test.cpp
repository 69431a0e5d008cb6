// The instance links as steps: what each operation refuses, what it takes
// away, and what "add" undoes when the instance itself cannot be made.
#include "instance_links.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace qztest {
namespace {

using qz::StepKind;

using Listed = std::vector<std::pair<StepKind, std::string>>;

// Each step's kind and path, in order.
Listed Steps(const qz::SetupSteps &steps)
{
	Listed out;
	for (const qz::SetupStep &step : steps.Steps())
		out.emplace_back(step.kind, step.path);
	return out;
}

class InstanceLinksTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(qz::PlacePrinter("LinksTest", &place_), 0);
		install_.binDir = dir_ / "bin";
		install_.instanceDir = install_.binDir;
		install_.genericCompletion = dir_ / "completions/qzprintconf";
		install_.completionDir = dir_ / "own/completions";
		MakeDirs(install_.binDir);
		MakeDirs(dir_ / "completions");
		WriteFile(install_.binDir + "/qzprintconf", "");
		WriteFile(install_.genericCompletion, "");
	}

	std::string Instance() const
	{
		return place_.InstanceIn(install_.instanceDir);
	}

	std::string Completion() const
	{
		return place_.InstanceIn(install_.completionDir);
	}

	ScratchDir dir_;
	qz::Install install_;
	qz::PrinterPlace place_;
};

TEST_F(InstanceLinksTest, AddedLinksAreRemovedAndWhatIsNoInstanceStays)
{
	qz::SetupSteps linked;
	ASSERT_EQ(qz::LinkInstance(install_, place_, {}, &linked), 0);
	EXPECT_EQ(Steps(linked), (Listed{
	    {StepKind::kCreated, Completion()},
	    {StepKind::kCreated, Instance()}}));
	EXPECT_EQ(ModeOf(install_.completionDir) & 0777, 0755u);

	qz::SetupSteps again;
	EXPECT_EQ(qz::CheckNewInstance(install_, place_, &again), -1);
	EXPECT_EQ(Steps(again), (Listed{
	    {StepKind::kInstanceExists, Instance()}}));

	qz::SetupSteps removed;
	ASSERT_EQ(qz::UnlinkInstance(install_, place_, false, &removed), 0);
	EXPECT_EQ(Steps(removed), (Listed{
	    {StepKind::kRemoved, Instance()},
	    {StepKind::kRemoved, Completion()}}));
	EXPECT_FALSE(Exists(Instance()));
	EXPECT_FALSE(Exists(Completion()));

	// Gone: refused, unless the printer's files are to be purged anyway.
	qz::SetupSteps gone, purged;
	EXPECT_EQ(qz::UnlinkInstance(install_, place_, false, &gone), -1);
	EXPECT_EQ(Steps(gone), (Listed{
	    {StepKind::kNoInstance, Instance()}}));
	EXPECT_EQ(qz::UnlinkInstance(install_, place_, true, &purged), 0);
	EXPECT_TRUE(purged.Steps().empty());

	MakeDirs(Instance());
	qz::SetupSteps folder;
	EXPECT_EQ(qz::UnlinkInstance(install_, place_, true, &folder), -1);
	EXPECT_EQ(Steps(folder), (Listed{
	    {StepKind::kNotInstance, Instance()}}));
	EXPECT_TRUE(Exists(Instance()));
}

// The completion link and the rcname file this run made go again; what
// failed is the instance, with the cause of its own failure.
TEST_F(InstanceLinksTest, AnInstanceThatCannotBeMadeTakesAwayWhatTheRunMade)
{
	install_.instanceDir = dir_ / "no such folder";
	qz::MadeForInstance made;
	made.rcname = dir_ / "rcname";
	WriteFile(made.rcname, "");
	qz::SetupSteps steps;
	EXPECT_EQ(qz::LinkInstance(install_, place_, made, &steps), -1);
	EXPECT_EQ(Steps(steps), (Listed{
	    {StepKind::kCreated, Completion()},
	    {StepKind::kFailed, Instance()}}));
	EXPECT_EQ(steps.Cause().nErrno, ENOENT);
	EXPECT_FALSE(Exists(Completion()));
	EXPECT_FALSE(Exists(made.rcname));
}

// A completion folder that cannot be made costs the completion, not the
// instance.
TEST_F(InstanceLinksTest, NoCompletionIsAWarning)
{
	WriteFile(dir_ / "own", "");
	qz::SetupSteps steps;
	EXPECT_EQ(qz::LinkInstance(install_, place_, {}, &steps), 0);
	EXPECT_EQ(Steps(steps), (Listed{
	    {StepKind::kNoCompletion, install_.completionDir},
	    {StepKind::kCreated, Instance()}}));
	EXPECT_EQ(steps.Steps()[0].cause.nErrno, ENOTDIR);
	EXPECT_FALSE(steps.HasFailed());
}

TEST_F(InstanceLinksTest, WhatAnInstanceNeedsIsNamed)
{
	qz::SetupSteps files;
	EXPECT_EQ(qz::RequirePrinterFiles(place_, &files), -1);
	EXPECT_EQ(Steps(files), (Listed{
	    {StepKind::kFileMissing, place_.szFunc},
	    {StepKind::kFileMissing, place_.szRc}}));

	RemoveTree(install_.binDir + "/qzprintconf");
	qz::SetupSteps generic;
	EXPECT_EQ(qz::CheckNewInstance(install_, place_, &generic), -1);
	EXPECT_EQ(Steps(generic), (Listed{
	    {StepKind::kNoGeneric, install_.binDir}}));
}

} // namespace
} // namespace qztest
