// Carrying out a plan beside another program (a second process): one that
// holds the BBS files' lock, one that has the file to be replaced open for
// writing, one that has a download file open for writing. The change waits,
// then writes nothing and says who was in the way; once the other program
// lets go it is made. An account that cannot write the BBS, and a reader,
// hold nothing up.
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

TEST_F(BesideTest, AFileOpenForWritingElsewhereIsWaitedForThenLeftAsItWas) {
    const bytes before = read_file(bbs.dir_file(0));
    for (const bool proc : {false, true}) {
        SCOPED_TRACE(proc ? "scanning /proc" : "by the lease");
        pf_open_check_proc_only(proc);
        waits = dones = 0;
        other_process other(opens_for_writing(bbs.dir_file(0).string()));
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

// Readers cannot change the file and keep reading the old one: the change
// is made at once beside them, whoever they are.
TEST_F(BesideTest, AReaderOfTheFileIsNoReasonToWait) {
    for (const bool proc : {false, true}) {
        SCOPED_TRACE(proc ? "scanning /proc" : "by the lease");
        pf_open_check_proc_only(proc);
        write_file(bbs.dir_file(0), dir_bytes(2, {a, b}));
        waits = dones = 0;
        other_process reader(opens(bbs.dir_file(0).string()));
        const plan_result r = apply(rewrite_b());
        EXPECT_EQ(r.steps[0].code, step_result::done);
        EXPECT_EQ(waits, 0);
        EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(2, {a, edited}));
    }
    pf_open_check_proc_only(false);
}

// An account that cannot write the BBS: its flock on the data directory
// (and on the lock file, were it able to open it) and its read-only opens
// of the files hold no change up.
TEST_F(BesideTest, AnAccountThatCannotWriteTheBbsHoldsNothingUp) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another account";
    bbs.open_to_all();
    const std::string data = (bbs.root / "data").string();
    fs::permissions(data, fs::perms(0755));
    fs::permissions(bbs.dir_file(0), fs::perms(0644));
    EXPECT_EQ(apply(rewrite_b()).steps[0].code, step_result::done) << "the lock file made";
    write_file(bbs.dir_file(0), dir_bytes(2, {a, b}));
    other_process locker(as_nobody(flocks_all_it_can(data)));
    other_process reader(as_nobody(opens(bbs.dir_file(0).string())));
    ASSERT_GT(locker.pid, 0);
    ASSERT_GT(reader.pid, 0);
    const plan_result r = apply(rewrite_b());
    EXPECT_EQ(r.steps[0].code, step_result::done) << pf_holder_text(r.steps[0].holder);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(2, {a, edited}));
}

TEST_F(BesideTest, TheWaitGivenUpWritesNothingAtOnce) {
    const bytes before = read_file(bbs.dir_file(0));
    other_process other(opens_for_writing(bbs.dir_file(0).string()));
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
    auto other = std::make_unique<other_process>(opens_for_writing(bbs.dir_file(0).string()));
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

TEST_F(BesideTest, ADownloadFileOpenForWritingElsewhereIsNotDeleted) {
    change_plan p(bbs.areas.data(), 1);
    plan_delete_download(p, 0, 0, 0, "A       .ZIP");
    {
        other_process other(opens_for_writing((bbs.download(0) / "A.ZIP").string()));
        const plan_result r = apply(p);
        EXPECT_EQ(r.steps[0].code, step_result::in_use);
        EXPECT_EQ(r.steps[0].holder.pid, other.pid);
        EXPECT_TRUE(fs::exists(bbs.download(0) / "A.ZIP"));
    }
    {
        other_process downloader(opens((bbs.download(0) / "A.ZIP").string()));
        EXPECT_EQ(apply(p).steps[0].code, step_result::done) << "a download in progress reads on";
    }
    EXPECT_FALSE(fs::exists(bbs.download(0) / "A.ZIP"));
}
