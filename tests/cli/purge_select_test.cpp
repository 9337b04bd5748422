// Which records a purge takes, at a fixed clock: every criterion on its
// own at its boundary (exactly DAYS old stays, exactly N downloads stays,
// keep-newest of exactly the area's count keeps all), ties of the newest
// going to the earlier record, the criteria together, and the masks.
#include "app/cli/purge_select.h"
#include "tools/samplebbs/bbs_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t now = 1700000000;
constexpr std::uint32_t day = 86400;

struct aged_record {
    const char *name;
    std::uint32_t upload_time;
    std::uint16_t downloads;
};

// Ages against `now`: A exactly 10 days, B a second more, C and F 30 days
// (the same upload time, C first), D one day, E uploaded after now.
const aged_record fixture[] = {
    {"A.ZIP", now - 10 * day, 5},     {"B.ZIP", now - 10 * day - 1, 4}, {"C.TXT", now - 30 * day, 0},
    {"D.ZIP", now - day, 10},         {"E.ZIP", now + 100, 0},          {"F.ZIP", now - 30 * day, 7},
};

std::vector<file_record> records() {
    std::vector<file_record> all;
    for (const aged_record &r : fixture)
        all.push_back(make_file_record(r.name, "About", "Test Sysop #1", 1000, r.upload_time, r.downloads));
    return all;
}

struct selection_case {
    const char *name;
    purge_criteria criteria;
    std::vector<std::string> purged;  // plain names, in record order
};

purge_criteria older(std::uint32_t days) {
    purge_criteria c;
    c.older_than_days = days;
    return c;
}
purge_criteria below(std::uint32_t n) {
    purge_criteria c;
    c.downloads_below = n;
    return c;
}
purge_criteria keep(std::uint32_t n) {
    purge_criteria c;
    c.keep_newest = n;
    return c;
}
purge_criteria with_masks(purge_criteria c, std::string mask, std::vector<std::string> exclude) {
    c.mask = std::move(mask);
    c.exclude = std::move(exclude);
    return c;
}
purge_criteria both(purge_criteria a, const purge_criteria &b) {
    if (b.older_than_days) a.older_than_days = b.older_than_days;
    if (b.downloads_below) a.downloads_below = b.downloads_below;
    if (b.keep_newest) a.keep_newest = b.keep_newest;
    return a;
}

TEST(purge_selection, every_criterion_at_its_boundary_and_together) {
    const selection_case cases[] = {
        {"exactly ten days old stays, a second more goes", older(10), {"B.ZIP", "C.TXT", "F.ZIP"}},
        {"older than 30 days: exactly 30 stays", older(30), {}},
        {"older than 29 days", older(29), {"C.TXT", "F.ZIP"}},
        {"older than 0 days: all but the future upload", older(0), {"A.ZIP", "B.ZIP", "C.TXT", "D.ZIP", "F.ZIP"}},
        {"exactly 5 downloads stays, 4 goes", below(5), {"B.ZIP", "C.TXT", "E.ZIP"}},
        {"fewer than 0 downloads: none", below(0), {}},
        {"fewer than 11 downloads: all", below(11), {"A.ZIP", "B.ZIP", "C.TXT", "D.ZIP", "E.ZIP", "F.ZIP"}},
        {"keep the 4 newest", keep(4), {"C.TXT", "F.ZIP"}},
        {"keep 5: of the tie the earlier record counts as newer", keep(5), {"F.ZIP"}},
        {"keep exactly the area's count: none goes", keep(6), {}},
        {"keep more than the area holds", keep(60), {}},
        {"keep 0: all go", keep(0), {"A.ZIP", "B.ZIP", "C.TXT", "D.ZIP", "E.ZIP", "F.ZIP"}},
        {"old and little downloaded", both(older(10), below(5)), {"B.ZIP", "C.TXT"}},
        {"old, little downloaded, not among the 5 newest", both(both(older(10), below(8)), keep(5)), {"F.ZIP"}},
        {"the mask alone is no criterion", with_masks(purge_criteria{}, "*.*", {}), {}},
        {"mask", with_masks(older(0), "*.txt", {}), {"C.TXT"}},
        {"excludes, several", with_masks(older(0), "*.*", {"*.TXT", "a*.*"}), {"B.ZIP", "D.ZIP", "F.ZIP"}},
        {"A* is A*. as in DOS: no extension", with_masks(older(0), "*.*", {"*.TXT", "a*"}),
         {"A.ZIP", "B.ZIP", "D.ZIP", "F.ZIP"}},
        {"a mask keeps the newest counted over the whole area", with_masks(keep(4), "C.*", {}), {"C.TXT"}},
    };
    const std::vector<file_record> recs = records();
    for (const selection_case &c : cases) {
        std::vector<std::string> got;
        for (const std::size_t i : purge_selection(recs, c.criteria, now)) got.push_back(fixture[i].name);
        EXPECT_EQ(got, c.purged) << c.name;
    }
}

TEST(purge_selection, an_area_without_records_purges_nothing) {
    EXPECT_TRUE(purge_selection({}, keep(0), now).empty());
}

}  // namespace
