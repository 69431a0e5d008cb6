// Tests of the store start each case from the built-in record.
#include "store_fixture.h"

namespace qztest {
namespace {

// Taken before any test runs: the record as the program starts with it.
struct Pristine {
	RcInfo record = g_RcInfo;
	std::array<ParamInfo, QZ_PARAM_COUNT> rows;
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

void StoreTest::SetUp()
{
	(void)g_bTaken;
	(void)FreeConstraint(&g_RcInfo);
	const Pristine &pristine = PristineRecord();
	g_RcInfo = pristine.record;
	for (int i = 0; i < QZ_PARAM_COUNT; ++i)
		g_RcInfo.pParams[i] = pristine.rows[static_cast<std::size_t>(i)];
	ClearTrace();
}

void StoreTest::TearDown()
{
	SetUp();
}

void StoreTest::PermitAll(int nRow)
{
	for (int i = 0; i < Row(nRow).nItemCount; ++i)
		Row(nRow).nEnable[i] = 1;
}

} // namespace qztest
