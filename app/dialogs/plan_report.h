// Telling the operator which steps of a carried-out change plan failed, in
// the " Any Key To Continue " boxes the operations show, item by item in the
// plan's order.
#pragma once

#include "app/bbsdata/change_apply.h"
#include "app/bbsdata/change_plan.h"

// A copy that failed: "Could Not Copy File: <source>" and that the file was
// not moved; a download file that could not be deleted (also a copy that
// could not be taken back): "Could Not Delete File: <file>"; a BBS file
// that could not be written, or whose record or area had changed: "Could
// Not Write File: <file>"; a BBS file too long to be what it is (damaged):
// "File Damaged: <file>". A BBS file that is not there at all is told only
// with `missing_too`. Returns the number of boxes shown.
int report_plan_failures(const change_plan &plan, const plan_result &result, bool missing_too);
