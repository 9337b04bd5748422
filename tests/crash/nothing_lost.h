// What an operation may do to the crash BBS (crash_bbs.h) when it stops
// or fails part-way, and the check that nothing from before was lost.
#pragma once

#include "platform/path.h"
#include "tests/crash/crash_bbs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace crash {

// Where each record may be after the operation: its own area, or one of
// these (by area name). `may_vanish`: the operation deletes it.
// `whole_while_listed`: while its record is still listed in its own area,
// its extended description and download file are there as before (a delete
// takes the record first; it may leave an unlisted file or an orphan entry,
// never a listed record without them).
struct record_rule {
    std::set<std::string> areas;
    bool may_vanish = false;
    bool whole_while_listed = false;
};

struct operation {
    const char *name;
    std::map<std::string, record_rule> rules;  // by padded name; others stay where they are
    std::set<std::string> disk_may_vanish;     // download files (host names) the operation deletes
    std::map<std::string, std::string> disk_may_move;  // file -> the only other place it may be
    bool dirs_dat_changes = false;
    // By padded name: the record may stand in its area under this new name
    // instead, whole (its extended description and download file under the
    // new name too).
    std::map<std::string, std::string> renames = {};
};

// Test names show the operation, not its bytes.
inline void PrintTo(const operation &op, std::ostream *os) { *os << op.name; }

inline std::string disk_name(const file_record &r) { return pf_plain_name(r.filename()); }

inline const file_record *find(const area_state &a, const file_record &r) {
    for (const file_record &x : a.records)
        if (x.filename() == r.filename()) return &x;
    return nullptr;
}

// The forms a record may have afterwards: as it was, and under the new name
// a rename gives it.
inline std::vector<file_record> forms_of(const operation &op, const file_record &r) {
    std::vector<file_record> forms{r};
    if (auto it = op.renames.find(std::string(r.filename())); it != op.renames.end()) {
        file_record renamed = r;
        renamed.set_filename(it->second);
        forms.push_back(renamed);
    }
    return forms;
}

// The download file a rename gives a new name, by its host name: that name.
inline std::string renamed_disk_name(const operation &op, const std::string &file) {
    for (const auto &[from, to] : op.renames)
        if (pf_plain_name(from) == file) return pf_plain_name(to);
    return "";
}

// Everything from before is still present and every file reads cleanly.
inline void check_nothing_lost(const operation &op, const bbs_state &before, const bbs_state &after, const bytes &final_dirs,
                        const std::string &when) {
    SCOPED_TRACE(when);
    for (const area_state &a : after.areas) {
        EXPECT_TRUE(a.dir_clean) << a.filename << ".dir is cut short";
        EXPECT_TRUE(a.ext_clean) << a.filename << ".EXT is cut short";
    }
    if (op.dirs_dat_changes)
        EXPECT_TRUE(after.dirs_dat == before.dirs_dat || after.dirs_dat == final_dirs) << "dirs.dat is neither old nor new";
    else
        EXPECT_EQ(after.dirs_dat, before.dirs_dat);

    for (std::size_t i = 0; i < before.areas.size(); ++i) {
        const area_state &home = before.areas[i];
        for (const file_record &r : home.records) {
            const std::string name(r.filename());
            record_rule rule;
            if (auto it = op.rules.find(name); it != op.rules.end()) rule = it->second;
            rule.areas.insert(home.filename);
            bool whole_somewhere = false;
            for (const area_state &a : after.areas) {
                if (!rule.areas.count(a.filename)) continue;
                for (const file_record &form : forms_of(op, r)) {
                    const file_record *x = find(a, form);
                    if (!x || x->bytes != form.bytes) continue;
                    const std::string now_name(form.filename());
                    if (r.has_extended_description() &&
                        (!a.ext.count(now_name) || a.ext.at(now_name) != home.ext.at(name)))
                        continue;
                    const fs::path was = home.download / disk_name(r);
                    if (before.disk.count(was)) {
                        const fs::path now = a.download / disk_name(form);
                        if (!after.disk.count(now) || after.disk.at(now) != before.disk.at(was)) continue;
                    }
                    whole_somewhere = true;
                }
            }
            EXPECT_TRUE(whole_somewhere || rule.may_vanish) << name << " of " << home.filename << " is lost";
            if (rule.whole_while_listed && !whole_somewhere) {
                for (const area_state &a : after.areas)
                    if (a.filename == home.filename) {
                        EXPECT_FALSE(find(a, r)) << name << " of " << home.filename
                                                 << " is still listed without its file or extended description";
                    }
            }
        }
    }
    for (const auto &[path, content] : before.disk) {
        const std::string file = path.filename().string();
        if (after.disk.count(path)) {
            EXPECT_EQ(after.disk.at(path), content) << path << " changed";
            continue;
        }
        if (op.disk_may_vanish.count(file)) continue;
        auto moved = op.disk_may_move.find(file);
        const bool elsewhere = moved != op.disk_may_move.end() && after.disk.count(path.parent_path().parent_path() / moved->second / file);
        const std::string renamed = renamed_disk_name(op, file);
        const bool under_new_name = !renamed.empty() && after.disk.count(path.parent_path() / renamed) &&
                                    after.disk.at(path.parent_path() / renamed) == content;
        EXPECT_TRUE(elsewhere || under_new_name) << path << " is gone";
    }
    // A file under its real name is always whole: a copy in progress has a name of its own.
    for (const auto &[path, content] : after.disk) {
        if (before.disk.count(path)) continue;
        const fs::path origin = path.parent_path().parent_path() / "A" / path.filename();
        if (before.disk.count(origin)) {
            EXPECT_EQ(content, before.disk.at(origin)) << path << " is not a whole copy";
        }
        for (const auto &[from, to] : op.renames) {
            const fs::path old_name = path.parent_path() / pf_plain_name(from);
            if (path.filename() == pf_plain_name(to) && before.disk.count(old_name)) {
                EXPECT_EQ(content, before.disk.at(old_name)) << path << " is not the renamed file whole";
            }
        }
    }
}

}  // namespace crash
