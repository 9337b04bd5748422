// The .EXT steps of plans on disk, as the operations build them: an entry
// put in place of the old ones of its name (an upload, the change dialog's
// save), entries taken out, and a move's entry carried to the end of the
// target's file and then out of the source's; a file that needs no change is
// not written, and a file that cannot be read or written is named and left
// as it was.
#include "app/change/change_apply.h"
#include "app/bbsdata/ext_lookup.h"
#include "app/change/file_plans.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
const std::string A = "ALPHA   .ZIP", B = "BRAVO   .ZIP", C = "CHARLIE .TXT";

struct ExtSteps : ::testing::Test {
    temp_bbs bbs;
    void SetUp() override {
        bbs.add_area("SRC");
        bbs.add_area("DST");
        write_file(bbs.dir_file(0), dir_bytes(0, {}));
        write_file(bbs.dir_file(1), dir_bytes(0, {}));
    }
    fs::path src() const { return bbs.ext_file(0); }
    fs::path dst() const { return bbs.ext_file(1); }
    change_plan plan() const { return change_plan(bbs.areas.data(), static_cast<int>(bbs.areas.size())); }
    step_result put(const std::string &name, const std::string &text) const {
        change_plan p = plan();
        plan_put_ext(p, 0, 0, 0, name, text);
        return apply_plan(bbs.config, p).steps.at(0);
    }
    step_result remove(const std::string &name) const {
        change_plan p = plan();
        plan_remove_ext(p, 0, 0, 0, name);
        return apply_plan(bbs.config, p).steps.at(0);
    }

    // A move of the described record `name` from SRC to DST, as the move
    // operation plans it; the plan is kept to find its .EXT steps.
    file_record moving(const std::string &name) {
        file_record r = make_record(name, "moving");
        r.set_flags(file_record::extended_description_bit);
        write_file(bbs.dir_file(0), dir_bytes(1, {r}));
        return r;
    }
    change_plan move_plan(const file_record &r) const {
        change_plan p = plan();
        plan_move_file(p, 0, 0, 1, identity_of(r, 1));
        return p;
    }
    // What became of the plan's step of that kind.
    static step_result of_kind(const change_plan &p, const plan_result &r, step_kind kind) {
        for (std::size_t i = 0; i < p.steps.size(); ++i)
            if (p.steps[i].kind == kind) return r.steps.at(i);
        ADD_FAILURE() << "no such step";
        return {};
    }
};
}  // namespace

TEST_F(ExtSteps, ARemovalFromAMissingFileCreatesNone) {
    EXPECT_EQ(remove(A).code, step_result::done);
    EXPECT_FALSE(fs::exists(src()));
}

TEST_F(ExtSteps, APutCreatesOneEntryThenAddsBehindTheLast) {
    ASSERT_EQ(put(A, "line\r\n").code, step_result::done);
    EXPECT_EQ(read_file(src()), ext_entry_bytes(A, "line\r\n"));
    ASSERT_EQ(put(B, "").code, step_result::done);
    EXPECT_EQ(read_file(src()), concat({ext_entry_bytes(A, "line\r\n"), ext_entry_bytes(B, "")}));
}

TEST_F(ExtSteps, APutBehindAnUnreadableEndStaysFindable) {
    bytes ea = ext_entry_bytes(A, "kept");
    write_file(src(), concat({ea, bytes(7, 'J')}));
    ASSERT_EQ(put(B, "new").code, step_result::done);
    EXPECT_EQ(read_file(src()), concat({ea, ext_entry_bytes(B, "new")}));
    bool opened = false;
    EXPECT_EQ(ext_find_same_file(bbs.config, B, bbs.areas[0], &opened), std::optional<std::string>("new"));
}

TEST_F(ExtSteps, ARemovalCompactsAndLeavesAnUnchangedFileUnwritten) {
    bytes ea = ext_entry_bytes(A, "aaaa"), eb = ext_entry_bytes(B, "bbbbbbbb"), ec = ext_entry_bytes(C, "cc");
    write_file(src(), concat({ea, eb, ec}));
    ino_t before = inode_of(src());
    ASSERT_EQ(remove("DELTA   .   ").code, step_result::done);
    EXPECT_EQ(inode_of(src()), before) << "a file without the name is not rewritten";
    ASSERT_EQ(remove(B).code, step_result::done);
    EXPECT_EQ(read_file(src()), concat({ea, ec}));
}

TEST_F(ExtSteps, APutDropsEveryOldEntryOfTheNameAndAppendsTheNewOne) {
    bytes ea = ext_entry_bytes(A, "a"), eb = ext_entry_bytes(B, "old b"), ec = ext_entry_bytes(C, "c");
    write_file(src(), concat({eb, ea, eb, ec}));
    ASSERT_EQ(put(B, "new b\r\n").code, step_result::done);
    EXPECT_EQ(read_file(src()), concat({ea, ec, ext_entry_bytes(B, "new b\r\n")}));
}

TEST_F(ExtSteps, AMoveCarriesTheFirstEntryToTheEndOfTheTarget) {
    bytes ea = ext_entry_bytes(A, "other file"), eb = ext_entry_bytes(B, "moved text\r\n");
    bytes old_target = ext_entry_bytes(C, "already here");
    write_file(src(), concat({ea, eb}));
    write_file(dst(), old_target);
    const change_plan p = move_plan(moving(B));
    const plan_result r = apply_plan(bbs.config, p);
    EXPECT_TRUE(r.item_ok(p, 0));
    EXPECT_EQ(of_kind(p, r, step_kind::copy_ext).code, step_result::done) << "copied";
    EXPECT_EQ(read_file(src()), ea);
    EXPECT_EQ(read_file(dst()), concat({old_target, eb}));
}

TEST_F(ExtSteps, AMoveOfANameWithoutAnEntryChangesNeitherFile) {
    bytes ea = ext_entry_bytes(A, "a"), ec = ext_entry_bytes(C, "c");
    write_file(src(), ea);
    write_file(dst(), ec);
    const ino_t src_inode = inode_of(src()), dst_inode = inode_of(dst());
    const change_plan p = move_plan(moving(B));
    const plan_result r = apply_plan(bbs.config, p);
    EXPECT_TRUE(r.item_ok(p, 0));
    EXPECT_EQ(of_kind(p, r, step_kind::copy_ext).code, step_result::not_needed) << "nothing copied";
    EXPECT_EQ(read_file(src()), ea);
    EXPECT_EQ(read_file(dst()), ec);
    EXPECT_EQ(inode_of(src()), src_inode);
    EXPECT_EQ(inode_of(dst()), dst_inode);
}

TEST_F(ExtSteps, AMoveThatCannotWriteTheTargetKeepsTheSourceEntry) {
    bytes eb = ext_entry_bytes(B, "precious");
    write_file(src(), eb);
    fs::create_directory(dst());  // no file can be written in its place
    const file_record r = moving(B);
    const change_plan p = move_plan(r);
    const plan_result result = apply_plan(bbs.config, p);
    const step_result copy = of_kind(p, result, step_kind::copy_ext);
    EXPECT_EQ(copy.code, step_result::failed);
    EXPECT_EQ(copy.file, std::string(bbs.config.datadir()) + "DST.ext");
    EXPECT_EQ(of_kind(p, result, step_kind::remove_ext).code, step_result::skipped);
    EXPECT_EQ(read_file(src()), eb);
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(1, {r})) << "the record stays where it was";
}

TEST_F(ExtSteps, AMoveFromASourceThatCannotBeReadKeepsItsEntry) {
    bytes eb = ext_entry_bytes(B, "precious"), ec = ext_entry_bytes(C, "c");
    write_file(src(), eb);
    write_file(dst(), ec);
    const change_plan p = move_plan(moving(B));
    bbs.open_to_all();
    fs::permissions(src(), fs::perms(0222));  // may be written, not read
    const int code = in_child(
        [&] {
            const step_result copy = of_kind(p, apply_plan(bbs.config, p), step_kind::copy_ext);
            return copy.code == step_result::unreadable && copy.file == std::string(bbs.config.datadir()) + "SRC.ext"
                       ? 0
                       : 1;
        },
        0, true);
    EXPECT_EQ(code, 0);
    fs::permissions(src(), fs::perms(0666));
    EXPECT_EQ(read_file(src()), eb);
    EXPECT_EQ(read_file(dst()), ec);
}

TEST_F(ExtSteps, FailedWritesKeepTheOldFileAndNameIt) {
    bytes old = concat({ext_entry_bytes(A, std::string(3000, 'a')), ext_entry_bytes(B, "b")});
    write_file(src(), old);
    // A file-size limit below the new content: the write fails as on a full disk.
    int code = in_child(
        [&] {
            const step_result s = put(C, "more");
            return s.code == step_result::failed && s.file == std::string(bbs.config.datadir()) + "SRC.ext" ? 0 : 1;
        },
        1024);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(src()), old);

    bbs.open_to_all();
    fs::permissions(src(), fs::perms(0444));
    code = in_child([&] { return remove(B).code == step_result::unreadable ? 0 : 1; }, 0, true);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(src()), old);
}
