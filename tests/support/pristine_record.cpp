// The record as the program starts with it.
#include "pristine_record.h"

#include <array>
#include <cstddef>

namespace qztest {
namespace {

// Taken before main(): the record is constant-initialised, so it is still
// as built.
struct Pristine {
	RcInfo record = g_RcInfo;
	std::array<ParamInfo, QZ_PARAM_COUNT> rows{};
	Pristine()
	{
		for (int i = 0; i < QZ_PARAM_COUNT; ++i)
			rows[static_cast<std::size_t>(i)] = g_RcInfo.pParams[i];
	}
};

const Pristine &PristineRecord()
{
	static const Pristine pristine;
	return pristine;
}

const bool g_bTaken = (PristineRecord(), true);

} // namespace

void RestorePristineRecord()
{
	(void)g_bTaken;
	(void)FreeConstraint(&g_RcInfo);
	const Pristine &pristine = PristineRecord();
	g_RcInfo = pristine.record;
	for (int i = 0; i < QZ_PARAM_COUNT; ++i)
		g_RcInfo.pParams[i] = pristine.rows[static_cast<std::size_t>(i)];
}

const ParamInfo &PristineRow(int nRow)
{
	return PristineRecord().rows[static_cast<std::size_t>(nRow)];
}

} // namespace qztest
