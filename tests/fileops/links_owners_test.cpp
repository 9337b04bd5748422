// The plans of the file operations on a BBS whose files belong to another
// user than the one running, and whose download directories hold links:
// a rewritten BBS file keeps its owner, group and mode, a new one (a first
// .EXT file, a moved download file) takes those of its nearest sibling, a
// download file is never written or deleted through a link standing in its
// place, and a .dir file that is a link is still replaced at its target.
#include "app/change/change_apply.h"
#include "app/bbsdata/ext_lookup.h"
#include "app/bbsdata/sort_records.h"
#include "app/change/file_plans.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;

namespace {

// The BBS's own user and group; the sysop below is another user in that group.
constexpr uid_t bbs_uid = 12345, sysop_uid = 12346;
constexpr gid_t bbs_gid = 23456, sysop_gid = 23457;

struct owned_bbs {
    temp_bbs bbs;
    file_record x = make_record("X       .ZIP", "x", 1), y = make_record("Y       .ZIP", "y", 2);
    fs::path outside;

    owned_bbs() {
        bbs.add_area("A");
        bbs.add_area("B");
        write_file(bbs.dir_file(0), dir_bytes(2, {y, x}));
        write_file(bbs.dir_file(1), dir_bytes(0, {}));
        write_text(bbs.download(0) / "X.ZIP", "the download file");
        bbs.write_dirs_dat();
        outside = bbs.root / "outside";
        write_text(outside, "a file of no area");
    }
    change_plan plan() const { return change_plan(bbs.areas.data(), static_cast<int>(bbs.areas.size())); }
    plan_result apply(const change_plan &p) const { return apply_plan(bbs.config, p); }

    // Every file of the BBS belongs to the BBS's user and group, mode 664.
    void give_to_bbs_user() const {
        for (const auto &e : fs::recursive_directory_iterator(bbs.root)) {
            if (e.is_symlink()) continue;
            ASSERT_EQ(::chown(e.path().c_str(), bbs_uid, bbs_gid), 0);
            ASSERT_EQ(::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0664), 0);
        }
        fs::permissions(bbs.root, fs::perms::all);
    }
};

struct owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool operator==(const owner &) const = default;
};

void PrintTo(const owner &o, std::ostream *os) {
    *os << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec;
}

owner owner_of(const fs::path &p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

bool is_link(const fs::path &p) { return fs::is_symlink(fs::symlink_status(p)); }

void expect_whole(const plan_result &r, const change_plan &p) {
    for (const step_result &s : r.steps) EXPECT_TRUE(s.ok()) << "code " << s.code << " " << s.file;
    EXPECT_TRUE(r.item_ok(p, 0));
}

// What each operation's plan writes, and the file that must come out with
// the owner, group and mode given.
struct owner_case {
    const char *name;
    std::function<void(const owned_bbs &, change_plan &)> make;
    std::function<fs::path(const owned_bbs &)> written;
    mode_t mode;  // of the file the case looks at, set before the plan runs
    std::function<fs::path(const owned_bbs &)> from;  // the file whose owner it keeps or takes
};

const owner_case owner_cases[] = {
    {"SortKeepsTheDirFiles",
     [](const owned_bbs &, change_plan &p) { plan_sort_records(p, 0, 0, 0, sort_by_name); },
     [](const owned_bbs &b) { return b.bbs.dir_file(0); }, 0664,
     [](const owned_bbs &b) { return b.bbs.dir_file(0); }},
    // Set-id bits survive too: a change of owner after the mode would clear them.
    {"UploadKeepsTheDirFilesWithItsSetIdBits",
     [](const owned_bbs &, change_plan &p) { plan_insert_record(p, 0, 0, 0, make_record("NEW     .ZIP", "n", 3)); },
     [](const owned_bbs &b) { return b.bbs.dir_file(0); }, 06775,
     [](const owned_bbs &b) { return b.bbs.dir_file(0); }},
    {"AFirstExtFileTakesTheAreasDirFiles",
     [](const owned_bbs &, change_plan &p) { plan_put_ext(p, 0, 0, 0, "X       .ZIP", "text"); },
     [](const owned_bbs &b) { return b.bbs.ext_file(0); }, 0640,
     [](const owned_bbs &b) { return b.bbs.dir_file(0); }},
    {"AMovedDownloadFileTakesItsSources",
     [](const owned_bbs &b, change_plan &p) { plan_move_file(p, 0, 0, 1, identity_of(b.x, 2)); },
     [](const owned_bbs &b) { return b.bbs.download(1) / "X.ZIP"; }, 0604,
     [](const owned_bbs &b) { return b.bbs.download(0) / "X.ZIP"; }},
};

struct OwnersAsRoot : ::testing::TestWithParam<owner_case> {};

}  // namespace

// Run as root a plain rewrite gives every file to root: the BBS's own user
// could no longer write it.
TEST_P(OwnersAsRoot, AreKeptOrTakenFromTheSibling) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    const owner_case &c = GetParam();
    owned_bbs b;
    b.give_to_bbs_user();
    ASSERT_EQ(::chmod(c.from(b).c_str(), c.mode), 0);
    const owner expected = owner_of(c.from(b));
    change_plan p = b.plan();
    c.make(b, p);
    expect_whole(b.apply(p), p);
    EXPECT_EQ(owner_of(c.written(b)), expected);
}

INSTANTIATE_TEST_SUITE_P(Operations, OwnersAsRoot, ::testing::ValuesIn(owner_cases),
                         [](const ::testing::TestParamInfo<owner_case> &i) { return std::string(i.param.name); });

// The change dialog looks a missing .EXT file up without creating it; the
// first entry its plan writes creates it empty but for the entry, and the
// .dir file's like any first entry written by a plan.
TEST(OwnersAsRootFirstExt, TheLookupCreatesNothingTheFirstSaveTakesTheDirFiles) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    owned_bbs b;
    b.give_to_bbs_user();
    ASSERT_EQ(::chmod(b.bbs.dir_file(0).c_str(), 0660), 0);
    bool opened = false;
    EXPECT_FALSE(ext_find_same_file(b.bbs.config, "X       .ZIP", b.bbs.areas[0], &opened));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(fs::exists(b.bbs.ext_file(0)));
    change_plan p = b.plan();
    plan_put_ext(p, 0, 0, 0, "X       .ZIP", "");
    expect_whole(b.apply(p), p);
    EXPECT_EQ(read_file(b.bbs.ext_file(0)), ext_entry_bytes("X       .ZIP", ""));
    EXPECT_EQ(owner_of(b.bbs.ext_file(0)), (owner{bbs_uid, bbs_gid, 0660}));
}

// A sysop who is not root but in the BBS's group sorts an area: the .dir
// file cannot stay the BBS user's, but it stays in the BBS's group with its
// mode, so the BBS's own user can still write it.
TEST(OwnersAsSysop, ASortKeepsTheGroupAndTheMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up another user's files";
    owned_bbs b;
    b.give_to_bbs_user();
    const change_plan p = [&] {
        change_plan q = b.plan();
        plan_sort_records(q, 0, 0, 0, sort_by_name);
        return q;
    }();
    const int code = in_child([&] {
        const gid_t groups[] = {bbs_gid};
        if (::setgroups(1, groups) != 0 || ::setgid(sysop_gid) != 0 || ::setuid(sysop_uid) != 0) return 10;
        const plan_result r = b.apply(p);
        return r.item_ok(p, 0) ? 0 : 11;
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(owner_of(b.bbs.dir_file(0)), (owner{sysop_uid, bbs_gid, 0664}));
    const dir_image sorted{read_file(b.bbs.dir_file(0))};
    EXPECT_EQ(sorted.record(1).filename(), "X       .ZIP") << "the sort did not happen";
}

// A link in the target's directory under the moved file's name pointing out
// of every area: the move puts a file of its own there, the link's target
// stays as it was.
TEST(LinksInDownloadDirectories, AMoveReplacesTheLinkNeverWritesThroughIt) {
    owned_bbs b;
    const fs::path link = b.bbs.download(1) / "X.ZIP";
    fs::create_symlink(b.outside, link);
    change_plan p = b.plan();
    plan_move_file(p, 0, 0, 1, identity_of(b.x, 2));
    expect_whole(b.apply(p), p);
    EXPECT_EQ(text_of(read_file(b.outside)), "a file of no area");
    EXPECT_FALSE(is_link(link));
    EXPECT_EQ(text_of(read_file(link)), "the download file");
    EXPECT_FALSE(fs::exists(b.bbs.download(0) / "X.ZIP"));
}

// Deleting a record whose download file is a link removes the link only.
TEST(LinksInDownloadDirectories, ADeleteRemovesTheLinkNotItsTarget) {
    owned_bbs b;
    const fs::path link = b.bbs.download(0) / "X.ZIP";
    fs::remove(link);
    fs::create_symlink(b.outside, link);
    change_plan p = b.plan();
    plan_delete_file(p, 0, 0, identity_of(b.x, 2), true);
    expect_whole(b.apply(p), p);
    EXPECT_EQ(text_of(read_file(b.outside)), "a file of no area");
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

// A .dir file that is a link stays one: the file it points to is replaced.
TEST(LinksInDownloadDirectories, ADirFileThatIsALinkIsReplacedAtItsTarget) {
    owned_bbs b;
    const fs::path real = b.bbs.root / "A-real.dir";
    fs::rename(b.bbs.dir_file(0), real);
    fs::create_symlink(real, b.bbs.dir_file(0));
    change_plan p = b.plan();
    plan_sort_records(p, 0, 0, 0, sort_by_name);
    expect_whole(b.apply(p), p);
    EXPECT_TRUE(is_link(b.bbs.dir_file(0)));
    EXPECT_EQ(read_file(real), dir_bytes(2, {b.x, b.y}));
}
