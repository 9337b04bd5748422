// The record steps of plans on an area's .dir file on disk, one plan after
// another as the operations apply them: the file's mode kept, a missing file
// never created, a file that cannot be written left whole and named with no
// temporary beside it, a sort that moves nothing writing nothing, and a
// rewrite whose changes to the disk fail in turn leaving the old file or the
// whole new one.
#include "app/change/change_apply.h"
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/sort_records.h"
#include "platform/write_gate.h"
#include "tests/fileops/bbs_fixture.h"
#include "tests/support/lock_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace fixture;

namespace {

struct DirSteps : ::testing::Test {
    temp_bbs bbs;
    std::string path;  // the area's .dir file, as a plan names it

    void SetUp() override {
        bbs.add_area("AREA");
        path = bbs.dir_file(0).string();
    }
    void TearDown() override { pf_gate_reset(); }

    // A plan of one step on the area, and what became of the step.
    step_result apply(const std::function<void(change_plan &)> &make) const {
        change_plan p(bbs.areas.data(), 1);
        make(p);
        return apply_plan(bbs.config, p).steps.at(0);
    }
    step_result insert(const file_record &r) const {
        return apply([&](change_plan &p) { plan_insert_record(p, 0, 0, 0, r); });
    }
    step_result remove(const file_record &r, std::uint32_t number) const {
        return apply([&](change_plan &p) { plan_remove_record(p, 0, 0, 0, identity_of(r, number)); });
    }
    step_result rewrite(const file_record &r, std::uint32_t number, const file_record &now) const {
        return apply([&](change_plan &p) { plan_rewrite_record(p, 0, 0, 0, identity_of(r, number), now); });
    }
    step_result sort(std::int16_t order) const {
        return apply([&](change_plan &p) { plan_sort_records(p, 0, 0, 0, order); });
    }
    // Entries of the data directory beside the .dir file (and the lock file).
    std::size_t others() const {
        std::size_t n = 0;
        for (const auto &e : fs::directory_iterator(bbs.root / "data")) n += e.path() != path && !is_lock_file(e.path());
        return n;
    }
};

// Records named as given, every other byte set.
std::vector<file_record> named(std::initializer_list<const char *> names) {
    std::vector<file_record> out;
    unsigned seed = 1;
    for (const char *n : names) out.push_back(make_record(n, std::string("about ") + n, seed++));
    return out;
}

}  // namespace

TEST_F(DirSteps, ChangesOneAfterAnother) {
    std::vector<file_record> r = numbered(3);
    write_file(path, dir_bytes(3, r));
    file_record a = make_record("A       .ZIP", "a"), b = make_record("B       .ZIP", "b");
    ASSERT_EQ(insert(a).code, step_result::done);
    ASSERT_EQ(insert(b).code, step_result::done);
    EXPECT_EQ(read_file(path), dir_bytes(5, {b, a, r[0], r[1], r[2]}));
    ASSERT_EQ(remove(a, 2).code, step_result::done);
    EXPECT_EQ(read_file(path), dir_bytes(4, {b, r[0], r[1], r[2]})) << "one record shorter";
    ASSERT_EQ(rewrite(b, 1, a).code, step_result::done);
    EXPECT_EQ(read_file(path), dir_bytes(4, {a, r[0], r[1], r[2]}));
}

TEST_F(DirSteps, PermissionBitsSurviveTheReplacement) {
    write_file(path, dir_bytes(1, numbered(1)));
    fs::permissions(path, fs::perms(0640));
    ASSERT_EQ(insert(make_record("A       .ZIP", "a")).code, step_result::done);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
}

// A .dir file that is not there is an empty area: a removal, a rewrite or a
// sort names it as missing and creates nothing; an insertion creates it with
// the header the BBS writes for a new area ("|MARKER|", NULs, the upload
// time, the count; every other byte 0).
TEST_F(DirSteps, AMissingFileIsAnEmptyAreaThatOnlyAnInsertionCreates) {
    file_record r = make_record("A       .ZIP", "a");
    r.set_upload_time(0x31323334);
    struct row {
        const char *what;
        std::function<step_result()> step;
    } rows[] = {
        {"removal", [&] { return remove(r, 1); }},
        {"rewrite", [&] { return rewrite(r, 1, r); }},
        {"sort", [&] { return sort(sort_by_name); }},
    };
    for (const row &x : rows) {
        const step_result s = x.step();
        EXPECT_EQ(s.code, step_result::missing) << x.what;
        EXPECT_EQ(s.file, path) << x.what;
        EXPECT_FALSE(fs::exists(path)) << x.what;
    }
    ASSERT_EQ(insert(r).code, step_result::done);
    bytes header(dir_record_size, 0);
    std::memcpy(header.data(), "|MARKER|", 8);
    const unsigned char tail[] = {0x34, 0x33, 0x32, 0x31, 1, 0, 0, 0};
    std::memcpy(header.data() + 136, tail, sizeof tail);
    EXPECT_EQ(read_file(path), concat({header, bytes(r.bytes.begin(), r.bytes.end())}));
}

TEST_F(DirSteps, FailuresLeaveTheOldFileAndNameIt) {
    std::vector<file_record> r = numbered(20);
    const bytes old = dir_bytes(20, r);
    write_file(path, old);
    auto insert_fails_as = [&](step_result::code_t code) {
        return [&, code] {
            const step_result s = insert(make_record("A       .ZIP", "a"));
            return s.code == code && s.file == path ? 0 : 1;
        };
    };
    EXPECT_EQ(in_child(insert_fails_as(step_result::failed), old.size()), 0) << "full disk";
    EXPECT_EQ(read_file(path), old);

    bbs.open_to_all();
    fs::permissions(path, fs::perms(0444));
    EXPECT_EQ(in_child(insert_fails_as(step_result::unreadable), 0, true), 0) << "read-only file";
    EXPECT_EQ(read_file(path), old);

    fs::permissions(path, fs::perms(0666));
    fs::permissions(bbs.root / "data", fs::perms(0555));
    EXPECT_EQ(in_child([&] { return remove(r[0], 1).code == step_result::failed ? 0 : 1; }, 0, true), 0)
        << "read-only directory";
    fs::permissions(bbs.root / "data", fs::perms::all);
    EXPECT_EQ(read_file(path), old);
    EXPECT_EQ(others(), 0u) << "no temporary file is left behind";
}

TEST_F(DirSteps, ASortThatMovesNothingWritesNothing) {
    write_file(path, dir_bytes(2, named({"AA", "BB"})));
    const ino_t before = inode_of(path);
    EXPECT_EQ(sort(sort_by_name).code, step_result::done);
    EXPECT_EQ(inode_of(path), before);
    EXPECT_EQ(others(), 0u);
}

// The sorted file is the header and the counted records: what lay behind
// them would come back as records on the BBS.
TEST_F(DirSteps, ASortKeepsHeaderAndPermissionsAndDropsTheTail) {
    const std::vector<file_record> r = named({"C", "A", "B"});
    const bytes tail = {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd'};
    write_file(path, dir_bytes(3, r, tail));
    fs::permissions(path, fs::perms(0640));
    EXPECT_EQ(sort(sort_by_name).code, step_result::done);
    EXPECT_EQ(read_file(path), dir_bytes(3, {r[1], r[2], r[0]}));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(others(), 0u);
}

TEST_F(DirSteps, AFailedSortLeavesTheOldFile) {
    const bytes original = dir_bytes(5, named({"E", "D", "C", "B", "A"}));
    write_file(path, original);
    // No file may grow beyond 100 bytes: the sorted file cannot be written.
    EXPECT_EQ(in_child([&] { return sort(sort_by_name).code == step_result::failed ? 0 : 1; }, 100), 0);
    EXPECT_EQ(read_file(path), original);
    EXPECT_EQ(others(), 0u);
}

// Each change the rewrite makes to the disk failing in turn, with every errno
// a full or failing disk gives: the step fails naming the file, which is as
// it was with no temporary beside it, or the whole new file is in place
// (a failed flush of the directory is passed over).
TEST_F(DirSteps, EveryFailedChangeOfARewriteLeavesTheOldFileOrTheWholeNewOne) {
    std::vector<file_record> r = numbered(40);
    const bytes old = dir_bytes(40, r);
    const file_record fresh = make_record("FRESH   .ZIP", "the rewritten record", 99);
    std::vector<file_record> now = r;
    now[19] = fresh;
    const bytes expected = dir_bytes(40, now);
    for (int error : {ENOSPC, EIO, EACCES, EFBIG}) {
        for (pf_fault_repeat repeat : {pf_fault_repeat::once, pf_fault_repeat::always}) {
            bool completed = false;
            for (unsigned long n = 1; n <= 30 && !completed; ++n) {
                SCOPED_TRACE(std::string(std::strerror(error)) + (repeat == pf_fault_repeat::once ? " once" : " always") +
                             " from change " + std::to_string(n));
                for (const auto &e : fs::directory_iterator(bbs.root / "data")) fs::remove(e.path());  // the last run's
                write_file(path, old);
                pf_gate_fail_at(n, error, repeat);
                const step_result s = rewrite(r[19], 20, fresh);
                const unsigned long failed = pf_gate_failed();
                pf_gate_reset();
                if (failed == 0) {
                    EXPECT_EQ(s.code, step_result::done);
                    completed = true;
                }
                if (s.code == step_result::done) {
                    EXPECT_EQ(read_file(path), expected);
                } else {
                    EXPECT_EQ(s.code, step_result::failed);
                    EXPECT_EQ(s.file, path);
                    EXPECT_EQ(read_file(path), old);
                }
                if (s.code == step_result::done || repeat == pf_fault_repeat::once) {
                    EXPECT_EQ(others(), 0u) << "the temporary is gone";
                }
            }
            EXPECT_TRUE(completed);
        }
    }
}
