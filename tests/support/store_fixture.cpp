// Tests of the store start each case from the built-in record.
#include "store_fixture.h"

#include "pristine_record.h"

namespace qztest {

void StoreTest::ResetRecord()
{
	RestorePristineRecord();
	ClearTrace();
}

void StoreTest::TearDown()
{
	RestorePristineRecord();
}

void StoreTest::PermitAll(int nRow)
{
	for (int i = 0; i < Row(nRow).nItemCount; ++i)
		Row(nRow).nEnable[i] = 1;
}

} // namespace qztest
