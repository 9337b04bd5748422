// The export as a whole: the same BBS gives the same bytes, the new pages
// take the old ones' place only when complete, and a directory that is not
// an export is never replaced.
#include "platform/write_gate.h"
#include "web_fixture.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The names in a directory but the export's own.
std::vector<std::string> beside(const std::string &dir, const std::string &except) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename() != except) names.push_back(e.path().filename().string());
    return names;
}

class export_run : public ::testing::Test {
protected:
    void SetUp() override { write_web_fixture(dir.path(), web_fixture_areas()); }
    web_export_result run(const std::string &out) {
        in_directory here(dir.path());
        const loaded_bbs b = load_bbs();
        return export_html(b.config, b.table, all_areas_into(out, b));
    }
    scratch_dir dir;
};

TEST_F(export_run, two_exports_of_one_bbs_are_byte_identical) {
    dir.mkdir("pub");
    ASSERT_TRUE(run(dir / "pub/a").in_place);
    ASSERT_TRUE(run(dir / "pub/b").in_place);
    const auto a = export_files(dir / "pub/a"), b = export_files(dir / "pub/b");
    EXPECT_EQ(a.size(), 9u);
    EXPECT_EQ(a, b);
    // Again over the first: the same bytes, nothing left beside it.
    ASSERT_TRUE(run(dir / "pub/a").in_place);
    EXPECT_EQ(export_files(dir / "pub/a"), b);
    EXPECT_EQ(beside(dir / "pub", "a"), std::vector<std::string>{"b"});
}

TEST_F(export_run, a_changed_bbs_replaces_the_old_pages_whole) {
    ASSERT_TRUE(run(dir / "web").in_place);
    dir.write("web/old-page.html", "left from before");
    auto areas = web_fixture_areas();
    areas[0].files[0].description = "A new description";
    write_web_fixture(dir.path(), areas);
    ASSERT_TRUE(run(dir / "web").in_place);
    const auto now = export_files(dir / "web");
    EXPECT_EQ(now.count("old-page.html"), 0u);
    EXPECT_NE(now.at("area-1.html").find("A new description"), std::string::npos);
}

TEST_F(export_run, a_directory_of_other_files_or_a_file_is_never_replaced) {
    dir.write("home/letter.txt", "keep me");
    const web_export_result r = run(dir / "home");
    EXPECT_FALSE(r.in_place);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].what.find("other files than an export"), std::string::npos);
    EXPECT_EQ(export_files(dir / "home"), (std::map<std::string, std::string>{{"letter.txt", "keep me"}}));

    dir.write("plain", "a file");
    EXPECT_FALSE(run(dir / "plain").in_place);
    EXPECT_EQ(read_whole_file(dir / "plain"), "a file");
    // Nothing was left beside either of them.
    for (const std::string &n : beside(dir.path(), "")) EXPECT_EQ(n.find(".new-"), std::string::npos) << n;

    dir.mkdir("empty");
    EXPECT_TRUE(run(dir / "empty").in_place);
}

// Each change to the disk failing in turn: the old export stays whole
// until the new one is complete, and no half-written directory is left.
TEST_F(export_run, a_failed_export_leaves_the_old_one_and_nothing_beside_it) {
    dir.mkdir("pub");
    ASSERT_TRUE(run(dir / "pub/web").in_place);
    const auto old_pages = export_files(dir / "pub/web");
    auto areas = web_fixture_areas();
    areas[2].files[1].description = "Changed";
    write_web_fixture(dir.path(), areas);
    std::map<std::string, std::string> new_pages;
    {
        ASSERT_TRUE(run(dir / "pub/expected").in_place);
        new_pages = export_files(dir / "pub/expected");
        fs::remove_all(dir / "pub/expected");
    }
    bool completed = false;
    for (unsigned long n = 1; n <= 60 && !completed; ++n) {
        SCOPED_TRACE("change " + std::to_string(n));
        // The old export in place, then the changed BBS exported over it
        // with the n-th change failing.
        fs::remove_all(dir / "pub");
        dir.mkdir("pub");
        write_web_fixture(dir.path(), web_fixture_areas());
        ASSERT_TRUE(run(dir / "pub/web").in_place);
        write_web_fixture(dir.path(), areas);
        pf_gate_fail_at(n, ENOSPC, pf_fault_repeat::once);
        const web_export_result r = run(dir / "pub/web");
        const unsigned long failed = pf_gate_failed();
        pf_gate_reset();
        const std::vector<std::string> left = beside(dir / "pub", "web");
        if (r.in_place) {
            EXPECT_EQ(export_files(dir / "pub/web"), new_pages);
            // Only the removal of the old pages can fail once the new
            // ones are in place.
            completed = failed == 0;
            if (completed) {
                EXPECT_TRUE(left.empty());
            }
        } else {
            EXPECT_FALSE(r.problems.empty());
            EXPECT_EQ(export_files(dir / "pub/web"), old_pages);
            EXPECT_TRUE(left.empty()) << left.front();
        }
    }
    EXPECT_TRUE(completed);
}

}  // namespace
