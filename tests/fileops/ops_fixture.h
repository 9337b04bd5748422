// Operations driven on the headless screen with scripted keys, on a
// throw-away BBS (bbs_fixture.h), given its configuration (bbs.config).
#pragma once

#include "app/dialogs/tags.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/fileops/bbs_fixture.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

#include <string>
#include <vector>

class OperationTest : public DialogTest {
protected:
    fixture::temp_bbs bbs;

    void SetUp() override {
        DialogTest::SetUp();
        clear_tags();
    }
    // The area table as the main loop passes it (room for 64 records).
    std::vector<directory_record> table() const {
        std::vector<directory_record> t = bbs.areas;
        t.resize(64);
        return t;
    }
    int16_t count() const { return static_cast<int16_t>(bbs.areas.size()); }

    static void keys(const std::vector<uint16_t> &k) { headless_push_keys(k); }
    static void text(const std::string &t) { headless_push_text(t); }

    // The windows deleted so far whose tile title is `title`.
    static std::vector<window_snapshot> windows_titled(const std::string &title) {
        std::vector<window_snapshot> v;
        for (const window_snapshot &w : deleted_windows::seen)
            if (w.tile_title == title) v.push_back(w);
        return v;
    }
    // All text of a window's virtual screen, rows joined by "\n", trailing
    // blanks of each row dropped.
    static std::string all_text(const window_snapshot &w) {
        std::string out;
        for (int r = 1; r <= w.vs_rows; ++r) {
            std::string row = w.text(r);
            row.erase(row.find_last_not_of(' ') + 1);
            out += row + (r < w.vs_rows ? "\n" : "");
        }
        return out;
    }
    // The texts of the " Any Key To Continue " boxes shown so far.
    static std::vector<std::string> message_texts() {
        std::vector<std::string> v;
        for (const window_snapshot &w : windows_titled(" Any Key To Continue ")) v.push_back(all_text(w));
        return v;
    }
};
