// The box an operation shows while a file it is about to replace or delete
// is in use by another program, "Waiting For DATA\X.dir, In Use By NAME
// (pid N)", or while another Ambrel holds its lock, "Waiting For
// DATA\X.dir, Locked By NAME (pid N)": the file in its DOS form, kept up to
// date while the wait goes on; Esc gives the wait up.
#pragma once

#include "app/change/change_apply.h"

#include <memory>

// A waiter for apply_plan that shows the box while a wait lasts and takes
// it away when the wait is over. Each copy shares one box.
plan_waiter waiting_box();

// The box's line for a file (BBS path), who has it and why it is waited for.
std::string waiting_text(const std::string &file, const pf_holder &holder, plan_wait why);

// apply_plan with the box shown while a file is in use.
plan_result apply_plan_waiting(const config_record &config, const change_plan &plan);
