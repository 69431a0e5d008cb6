// The record's lines of a setup operation (steps_record.h).
#include "steps_record.h"

#include "quoting.h"

namespace qz {

std::vector<std::string> StepRecordLines(std::string_view printer,
    const SetupSteps &steps)
{
	std::vector<std::string> lines;
	for (const SetupStep &step : steps.Steps()) {
		std::string what;
		if (step.kind == StepKind::kCreated)
			what = "created " + Escaped(step.path);
		else if (step.kind == StepKind::kRemoved)
			what = "removed " + Escaped(step.path);
		else if (step.kind == StepKind::kAccess)
			what = "access of " + Escaped(step.path) + ": " + step.detail;
		else
			continue;
		lines.push_back(printer.empty() ? what : std::string(printer) +
		    ": " + what);
	}
	return lines;
}

} // namespace qz
