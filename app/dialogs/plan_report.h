// Telling the operator which steps of a carried-out change plan failed, in
// the " Any Key To Continue " boxes the operations show, item by item in the
// plan's order.
#pragma once

#include "app/change/change_apply.h"
#include "app/change/change_plan.h"

// Every file is named in its DOS form (FILES\UTILS\Y.ZIP). A copy that
// failed: "Could Not Copy File: <source>" and that the file was not moved,
// or "Could Not Copy File To: <directory>" when the target directory is
// missing or may not be written; a download file that could not be deleted
// (also a copy that could not be taken back): "Could Not Delete File:
// <file>"; a BBS file that could not be written: "Could Not Write File:
// <file>"; one whose record or area another program changed or took away:
// "Changed By Another Program: <file>"; a file whose lock another program
// held too long: "Could Not Lock File: <file>" and who held it; a file
// another program kept open until the wait ended: "File In Use: <file>" and
// who had it; a BBS file too long to be what it is (damaged): "File
// Damaged: <file>". A BBS file that is not there at all is told only with
// `missing_too`. Returns the number of boxes shown.
int report_plan_failures(const change_plan &plan, const plan_result &result, bool missing_too);
