// The steps an operation of this layer took (setup_steps.h).
#include "setup_steps.h"

#include "durable_folder.h"

namespace qz {

void SetupSteps::Add(StepKind kind, const std::string &path,
    const std::string &detail)
{
	steps_.push_back({kind, path, detail, StepAct::kCreate, Failure()});
}

int SetupSteps::Failed(StepAct act, const std::string &path)
{
	steps_.push_back({StepKind::kFailed, path, "", act, LastFailure()});
	return -1;
}

int SetupSteps::Refused(StepKind kind, const std::string &path)
{
	steps_.push_back({kind, path, "", StepAct::kCreate, LastFailure()});
	return -1;
}

void SetupSteps::Warned(StepKind kind, const std::string &path)
{
	steps_.push_back({kind, path, "", StepAct::kCreate, LastFailure()});
}

void SetupSteps::SyncFolder(const std::string &folder)
{
	if (qz::SyncFolder(folder.c_str()) != 0)
		Warned(StepKind::kNotSynced, folder);
}

bool SetupSteps::IsFailure(StepKind kind)
{
	return kind >= StepKind::kFailed;
}

const SetupStep *SetupSteps::FirstFailure() const
{
	for (const SetupStep &step : steps_) {
		if (IsFailure(step.kind))
			return &step;
	}
	return nullptr;
}

const char *SetupSteps::FailedPath() const
{
	const SetupStep *pStep = FirstFailure();
	return pStep != nullptr ? pStep->path.c_str() : nullptr;
}

Failure SetupSteps::Cause() const
{
	const SetupStep *pStep = FirstFailure();
	return pStep != nullptr ? pStep->cause : Failure();
}

} // namespace qz
