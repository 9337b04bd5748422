// The configuration image of the run: read once at start-up, then used by
// every dialog and operation that forms a path from datadir or temp_dir.
#pragma once

#include "app/bbsdata/records.h"

extern config_record bbs_config;
