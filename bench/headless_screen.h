// What the screen benchmarks share: the window library on the headless
// device, set up as interactive mode sets it up, and a BBS made current.
#pragma once

#include "app/bbsdata/bbs_files.h"
#include "window/device/headless.h"
#include "window/window.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

inline void open_headless_screen() {
    dev_open_headless();
    v_state.cursor_enabled = 0;
    wn_default_scroll = 2;
    wn_border_attr_inactive = 3;
    wn_border_attr_active = 1;
    wn_tile_title_attr = 3;
    if (wn_init() != 0) {
        std::fprintf(stderr, "cannot start the window library\n");
        std::exit(1);
    }
}

// Changes into the BBS directory and loads its configuration (into config)
// and areas, as the program does at start; ends the benchmark when that
// fails.
inline std::vector<directory_record> enter_bbs(const char *program, const std::string &dir, config_record &config) {
    std::vector<directory_record> areas;
    if (::chdir(dir.c_str()) != 0 || !load_config(config) || load_area_table(config, areas) < 1) {
        std::fprintf(stderr, "%s: cannot load the BBS in %s\n", program, dir.c_str());
        std::exit(1);
    }
    return areas;
}

}  // namespace bench
