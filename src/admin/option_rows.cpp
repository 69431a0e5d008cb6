// The admin command's own ways with rows: the nearest key to a mistyped
// one, and a row's kind.
#include "option_rows.h"

#include "quoting.h"
#include "setting_rows.h"

#include <algorithm>

namespace qzadmin {
namespace {

// Edits (insert, delete, replace) that turn a into b.
std::size_t Distance(const std::string &a, const std::string &b)
{
	std::vector<std::size_t> row(b.size() + 1);
	for (std::size_t j = 0; j <= b.size(); ++j)
		row[j] = j;
	for (std::size_t i = 1; i <= a.size(); ++i) {
		std::size_t nDiagonal = row[0];
		row[0] = i;
		for (std::size_t j = 1; j <= b.size(); ++j) {
			const std::size_t nAbove = row[j];
			row[j] = std::min({row[j] + 1, row[j - 1] + 1,
			    nDiagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
			nDiagonal = nAbove;
		}
	}
	return row[b.size()];
}

} // namespace

std::string UnknownKey(const RcInfo &record, const std::string &key)
{
	const std::string wanted = qz::Lower(key);
	// Near enough: a third of the word may be mistyped, one letter at least.
	std::size_t nBest = std::max<std::size_t>(1, wanted.size() / 3) + 1;
	const char *pszBest = nullptr;
	for (int nRow = 0; nRow < record.nParamCount; ++nRow) {
		const ParamInfo &param = record.pParams[nRow];
		if (!qz::IsSettableRow(nRow, &record))
			continue;
		const std::string option = qz::Lower(param.pszOption + 1);
		const std::size_t nDistance = std::min(
		    Distance(wanted, qz::Lower(param.pszKey)), Distance(wanted, option));
		if (nDistance < nBest) {
			nBest = nDistance;
			pszBest = param.pszKey;
		}
	}
	std::string message = "unknown key: " + qz::Quoted(key);
	if (pszBest != nullptr && !key.empty())
		message += std::string(" (did you mean ") + pszBest + "?)";
	return message;
}

const char *KindName(const RcInfo &record, int nRow)
{
	switch (GetParamType(nRow, &record)) {
	case PARAM_TYPE_LIST:
		return "list";
	case PARAM_TYPE_RANGE:
		return "range";
	case PARAM_TYPE_FIXED:
		return "fixed";
	default:
		return "none";
	}
}

} // namespace qzadmin
