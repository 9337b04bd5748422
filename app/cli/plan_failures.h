// Telling on standard error which steps of a carried-out change plan failed:
// a line per failed step of an item, naming the file and the reason, and a
// line per copy or insertion that could not be taken back.
#pragma once

#include "app/change/change_apply.h"
#include "app/change/change_plan.h"

#include <string>
#include <string_view>

// "<file>: <reason>" for a failed step: the BBS file or download file, in
// its DOS form (FILES\UTILS\Y.ZIP), and what happened to it.
std::string step_failure_text(const plan_step &step, const step_result &result);

// Prints "ambrelutil: error: <about>: <file>: <reason>" for each failure of
// the item; true when there was any.
bool print_item_failures(const change_plan &plan, const plan_result &result, int item, std::string_view about);

// The result of the item's first step of this kind (null when it has none).
const step_result *item_step_result(const change_plan &plan, const plan_result &result, int item, step_kind kind);
