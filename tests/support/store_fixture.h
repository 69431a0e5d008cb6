// Tests of the store start each case from the built-in record.
#ifndef QZ_STORE_FIXTURE_H
#define QZ_STORE_FIXTURE_H

#include "qzfiletool.h"
#include "test_files.h"
#include "trace_capture.h"

#include <gtest/gtest.h>

namespace qztest {

class StoreTest : public ::testing::Test {
protected:
	void SetUp() override { ResetRecord(); }
	void TearDown() override;

	// Starts over from the built-in record, as at the start of a test: for
	// each case of a table.
	virtual void ResetRecord();

	ParamInfo &Row(int nRow) { return g_RcInfo.pParams[nRow]; }
	// Permits every choice of a row, as a capability file would.
	void PermitAll(int nRow);

	ScratchDir scratch_;
};

} // namespace qztest

#endif
