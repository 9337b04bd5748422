// The headless dialogs with a throw-away BBS, and what the menu tests read
// back from the windows an operation has deleted.
#pragma once

#include "tests/dialogs/dialog_fixture.h"
#include "tests/reports/menu_bbs.h"

#include <string>

// The last deleted window with this tile title, or null.
inline const window_snapshot *deleted_window(const std::string &tile_title) {
    const window_snapshot *found = nullptr;
    for (const auto &w : deleted_windows::seen)
        if (w.tile_title == tile_title) found = &w;
    return found;
}

// Everything a window's virtual screen held, row after row.
inline std::string shown_text(const window_snapshot &w) {
    std::string text;
    for (int r = 1; r <= w.vs_rows; ++r) text += w.text(r);
    return text;
}
