// Carrying out a plan beside another program (a second process): one that
// holds the BBS files' lock, one that has the file to be replaced open, one
// that has a download file open. The change waits, then writes nothing and
// says who was in the way; once the other program lets go it is made.
#include "app/change/change_apply.h"
#include "app/bbsdata/record_identity.h"
#include "platform/open_check.h"
#include "tests/fileops/bbs_fixture.h"
#include "tests/support/other_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace fixture;

namespace {

struct BesideTest : ::testing::Test {
    temp_bbs bbs;
    file_record a = make_record("A       .ZIP", "a", 1);
    file_record b = make_record("B       .ZIP", "b", 2);
    file_record edited = make_record("B       .ZIP", "b edited", 3);
    int waits = 0, dones = 0;
    std::vector<plan_wait> whys;  // why each wait was told
    plan_waiter waiter;

    void SetUp() override {
        bbs.add_area("ALPHA");
        write_file(bbs.dir_file(0), dir_bytes(2, {a, b}));
        write_text(bbs.download(0) / "A.ZIP", "a data");
        bbs.write_dirs_dat();
        pf_lock_wait_ms = 300;
        plan_in_use_wait_ms = 600;
        waiter.waiting = [this](const std::string &, const pf_holder &, plan_wait why) {
            whys.push_back(why);
            return ++waits > 0;
        };
        waiter.done = [this] { ++dones; };
    }
    void TearDown() override {
        pf_lock_wait_ms = 3000;
        plan_in_use_wait_ms = 10000;
    }
    change_plan rewrite_b() const {
        change_plan p(bbs.areas.data(), 1);
        plan_rewrite_record(p, 0, 0, 0, identity_of(b, 2), edited);
        return p;
    }
    plan_result apply(const change_plan &p) { return apply_plan(bbs.config, p, &waiter); }
};

long ms_since(std::chrono::steady_clock::time_point t) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count());
}

}  // namespace

TEST_F(BesideTest, ALockHeldElsewhereEndsTheChangeWithItsHolderAndNothingWritten) {
    const bytes before = read_file(bbs.dir_file(0));
    {
        other_process other(locks_directory((bbs.root / "data").string(), LOCK_EX));
        const plan_result r = apply(rewrite_b());
        EXPECT_EQ(r.steps[0].code, step_result::locked);
        EXPECT_EQ(r.steps[0].holder.pid, other.pid);
        EXPECT_NE(r.steps[0].file.find("ALPHA.dir"), std::string::npos);
        EXPECT_EQ(read_file(bbs.dir_file(0)), before);
        // The waiter was told of the lock's wait, and that it ended, once.
        EXPECT_FALSE(whys.empty());
        for (plan_wait why : whys) EXPECT_EQ(why, plan_wait::locked);
        EXPECT_EQ(dones, 1);
    }
    const plan_result r = apply(rewrite_b());
    EXPECT_EQ(r.steps[0].code, step_result::done);
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(2, {a, edited}));
}

TEST_F(BesideTest, AFileOpenElsewhereIsWaitedForThenLeftAsItWas) {
    const bytes before = read_file(bbs.dir_file(0));
    for (const bool proc : {false, true}) {
        SCOPED_TRACE(proc ? "scanning /proc" : "by the lease");
        pf_open_check_proc_only(proc);
        waits = dones = 0;
        other_process other(opens(bbs.dir_file(0).string()));
        const auto start = std::chrono::steady_clock::now();
        const plan_result r = apply(rewrite_b());
        EXPECT_GE(ms_since(start), 550) << "waited plan_in_use_wait_ms";
        EXPECT_EQ(r.steps[0].code, step_result::in_use);
        EXPECT_EQ(r.steps[0].holder.pid, other.pid);
        EXPECT_GE(waits, 4) << "told about every 100 ms";
        EXPECT_LE(waits, 8);
        EXPECT_EQ(dones, 1);
        EXPECT_EQ(read_file(bbs.dir_file(0)), before);
    }
    pf_open_check_proc_only(false);
}

TEST_F(BesideTest, TheWaitGivenUpWritesNothingAtOnce) {
    const bytes before = read_file(bbs.dir_file(0));
    other_process other(opens(bbs.dir_file(0).string()));
    waiter.waiting = [this](const std::string &, const pf_holder &, plan_wait) { return ++waits > 1 ? false : true; };
    const auto start = std::chrono::steady_clock::now();
    const plan_result r = apply(rewrite_b());
    EXPECT_LT(ms_since(start), 400);
    EXPECT_EQ(r.steps[0].code, step_result::in_use);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(read_file(bbs.dir_file(0)), before);
}

// The other program closes the file while the change waits: the change is
// made then, to the file as it is at that moment.
TEST_F(BesideTest, AFileClosedDuringTheWaitIsChangedAsItIsThen) {
    plan_in_use_wait_ms = 3000;
    const file_record c = make_record("C       .ZIP", "c", 4);
    auto other = std::make_unique<other_process>(opens(bbs.dir_file(0).string()));
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Another program's change while it had the file open, then it lets go.
        write_file(bbs.dir_file(0), dir_bytes(3, {c, a, b}));
        other->let_go();
    });
    const plan_result r = apply(rewrite_b());
    closer.join();
    EXPECT_EQ(r.steps[0].code, step_result::done);
    EXPECT_GE(waits, 2);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(3, {c, a, edited})) << "C's record kept, B's rewritten";
}

TEST_F(BesideTest, ADownloadFileOpenElsewhereIsNotDeleted) {
    change_plan p(bbs.areas.data(), 1);
    plan_delete_download(p, 0, 0, 0, "A       .ZIP");
    {
        other_process other(opens((bbs.download(0) / "A.ZIP").string()));
        const plan_result r = apply(p);
        EXPECT_EQ(r.steps[0].code, step_result::in_use);
        EXPECT_EQ(r.steps[0].holder.pid, other.pid);
        EXPECT_TRUE(fs::exists(bbs.download(0) / "A.ZIP"));
    }
    EXPECT_EQ(apply(p).steps[0].code, step_result::done);
    EXPECT_FALSE(fs::exists(bbs.download(0) / "A.ZIP"));
}
