// The main loop of a hostile run on the headless screen, in the child
// process the run forks (its current directory the BBS): the configuration
// loaded, every window kept as it is taken down (deleted_windows), no tags,
// the menu at its first item, the keys queued and Esc for as long as the
// program asks after them.
#pragma once

#include "app/bbsdata/bbs_files.h"
#include "app/dialogs/tags.h"
#include "app/frame/interactive.h"
#include "app/frame/main_menu.h"
#include "tests/dialogs/dialog_fixture.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

// Runs the loop; a BBS without CONFIG.DAT ends the child with status 123.
inline void run_headless_loop(const std::vector<uint16_t> &keys) {
    config_record config;
    if (!load_config(config)) ::_exit(123);
    dev_open_headless();
    headless_set_exhausted_key(key::esc);
    wn_heap_alloc = std::malloc;
    wn_heap_release = deleted_windows::release;
    deleted_windows::seen.clear();
    clear_tags();
    menu_position = 0;
    headless_push_keys(keys);
    run_main_loop(config);
}
