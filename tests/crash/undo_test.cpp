// Every operation is recorded in the journal and taken back by undo: after
// the undo every BBS file and download file is byte for byte, mode and owner
// as before the operation. Undo refuses when a file changed since the entry
// wrote it, undoes go further back one after the other, an undo can be taken
// back, the journal stays in its bounds, a journal that cannot be written
// stops the operation before it changes anything, and an operation killed at
// any change leaves a complete entry or none, with undo working or refusing
// cleanly.
#include "app/bbsdata/bbs_files.h"
#include "app/journal/journal_undo.h"
#include "tests/crash/crash_bbs.h"
#include "tests/support/lock_file.h"
#include "tests/support/other_process.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace crash;

namespace {

struct tree_file {
    bytes content;
    unsigned mode = 0;
    unsigned uid = 0, gid = 0;
    bool operator==(const tree_file &o) const {
        return content == o.content && mode == o.mode && uid == o.uid && gid == o.gid;
    }
};
using tree = std::map<std::string, tree_file>;

// Every regular file of the BBS (the journal's own directory left out).
tree snapshot(const fs::path &root) {
    tree t;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == ".ambrel-journal") {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || is_lock_file(it->path())) continue;
        struct stat st;
        ::stat(it->path().c_str(), &st);
        t[fs::relative(it->path(), root).string()] = {read_file(it->path()), st.st_mode & 07777, st.st_uid, st.st_gid};
    }
    return t;
}

std::string differences(const tree &a, const tree &b) {
    std::string out;
    for (const auto &[path, f] : a)
        if (!b.count(path)) out += " -" + path;
        else if (!(b.at(path) == f)) out += " ~" + path;
    for (const auto &[path, f] : b)
        if (!a.count(path)) out += " +" + path;
    return out;
}

// The tree without the hidden temporaries a kill (SIGKILL, as a power cut)
// can leave beside a file it was replacing.
tree without_temporaries(tree t) {
    for (auto it = t.begin(); it != t.end();)
        if (fs::path(it->first).filename().string()[0] == '.')
            it = t.erase(it);
        else
            ++it;
    return t;
}

struct run_end {
    bool killed = false;
    int status = -1;
    std::string output;
};

// Runs the driver's operation in the BBS, recorded in the journal, with
// extra environment settings and a crash at change n (0: none).
run_end run_op(const fs::path &root, const std::string &op, unsigned long kill_at = 0,
               std::vector<std::pair<std::string, std::string>> env = {}) {
    const fs::path out = root.parent_path() / (root.filename().string() + ".out");
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(root.c_str()) != 0) ::_exit(100);
        if (!std::freopen(out.c_str(), "w", stdout)) ::_exit(100);
        ::setenv("AMBREL_CRASH_AT", std::to_string(kill_at).c_str(), 1);
        ::setenv("CRASH_JOURNAL", "1", 1);
        for (const auto &[k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        ::execl(CRASH_DRIVER, CRASH_DRIVER, op.c_str(), static_cast<char *>(nullptr));
        ::_exit(101);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run_end end;
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const bytes text = read_file(out);
    end.output.assign(text.begin(), text.end());
    return end;
}

// The library calls as ambrelutil makes them, in the BBS's directory.
template <class F> auto in_bbs(const fs::path &root, F f) {
    const fs::path back = fs::current_path();
    fs::current_path(root);
    config_record config;
    EXPECT_TRUE(load_config(config));
    auto result = f(config);
    fs::current_path(back);
    return result;
}

undo_outcome undo(const fs::path &root, int from = 0, bool dry_run = false) {
    return in_bbs(root, [&](const config_record &c) { return journal_undo(c, from, dry_run); });
}

std::vector<history_row> history(const fs::path &root) {
    return in_bbs(root, [](const config_record &c) { return journal_history(c); });
}

// Runs ambrelutil on the BBS; its standard output and exit status.
std::pair<int, std::string> ambrelutil(const fs::path &root, const std::string &args) {
    const std::string command = std::string(AMBRELUTIL) + " --bbs '" + root.string() + "' " + args + " 2>&1";
    std::FILE *p = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class JournalTest : public ::testing::Test {
protected:
    fs::path base, root;
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char &c : name)
            if (c == '/') c = '_';
        base = fs::temp_directory_path() / ("ambrel-undo-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(base);
        fs::create_directories(base);
        root = base / "bbs";
        make_crash_bbs(root);
        // Modes that a rewrite must keep, and that the journal takes on.
        fs::permissions(root / "DATA" / "ALPHA.dir", fs::perms(0640));
        fs::permissions(root / "FILES" / "A" / "ZETA.ZIP", fs::perms(0604));
    }
    void TearDown() override { fs::remove_all(base); }

    void run_ok(const std::string &op) {
        const run_end end = run_op(root, op);
        ASSERT_FALSE(end.killed);
        ASSERT_EQ(end.status, 0) << op << ": " << end.output;
    }
};

// ---- Every operation, run and taken back ----

struct op_case {
    const char *op;
    // ALPHA.ext is written twice (a rename): between the two writes it is
    // whole as rename_ext_between gives it.
    bool ext_written_twice = false;
};
class EveryOperation : public JournalTest, public ::testing::WithParamInterface<op_case> {};

TEST_P(EveryOperation, IsTakenBackByteForByte) {
    const tree before = snapshot(root);
    run_ok(GetParam().op);
    const tree after = snapshot(root);
    ASSERT_NE(differences(before, after), "") << "the operation changed nothing";

    const std::vector<history_row> h = history(root);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].entry.number, 1);
    EXPECT_FALSE(h[0].entry.files.empty());
    EXPECT_FALSE(h[0].entry.areas.empty());

    const undo_outcome dry = undo(root, 0, true);
    ASSERT_TRUE(dry.ok) << dry.error;
    EXPECT_FALSE(dry.actions.empty());
    EXPECT_EQ(differences(after, snapshot(root)), "") << "a dry run changes nothing";

    const undo_outcome u = undo(root);
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_EQ(u.entries, std::vector<int>{1});
    EXPECT_EQ(u.entry, 2);
    EXPECT_EQ(differences(before, snapshot(root)), "");

    const std::vector<history_row> again = history(root);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].undone_by, 2);
    EXPECT_EQ(again[0].entry.undoes, std::vector<int>{1});
    EXPECT_FALSE(undo(root).ok) << "nothing is left to undo";
}

INSTANTIATE_TEST_SUITE_P(Operations, EveryOperation,
                         ::testing::Values(op_case{"upload"}, op_case{"move"}, op_case{"delete"},
                                           op_case{"delete-one"}, op_case{"purge"}, op_case{"sort"}, op_case{"sort-all"},
                                           op_case{"change-info"}, op_case{"rename"}, op_case{"add-area"},
                                           op_case{"delete-area"}),
                         [](const auto &info) {
                             std::string n = info.param.op;
                             for (char &c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// ---- Through the program ----

TEST_F(JournalTest, AmbrelutilUndoesAndListsTheHistory) {
    const tree before = snapshot(root);
    run_ok("delete");
    const tree after = snapshot(root);

    auto [dry_status, dry] = ambrelutil(root, "undo --dry-run");
    EXPECT_EQ(dry_status, 0) << dry;
    EXPECT_NE(dry.find("would restore "), std::string::npos) << dry;
    EXPECT_NE(dry.find("FILES/A/ZETA.ZIP"), std::string::npos) << dry;
    EXPECT_NE(dry.find("would put back "), std::string::npos) << dry;
    EXPECT_EQ(differences(after, snapshot(root)), "");

    auto [status, out] = ambrelutil(root, "undo");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("undone entry 1; recorded as entry 2"), std::string::npos) << out;
    EXPECT_EQ(differences(before, snapshot(root)), "");

    auto [hstatus, json] = ambrelutil(root, "history --json");
    EXPECT_EQ(hstatus, 0);
    const std::size_t first_end = json.find('\n');
    ASSERT_NE(first_end, std::string::npos) << json;
    const std::string newest = json.substr(0, first_end), oldest = json.substr(first_end + 1);
    EXPECT_NE(newest.find("\"number\":2"), std::string::npos) << newest;
    EXPECT_NE(newest.find("\"undoes\":[1]"), std::string::npos) << newest;
    EXPECT_NE(oldest.find("\"number\":1"), std::string::npos) << oldest;
    EXPECT_NE(oldest.find("\"operation\":\"delete\""), std::string::npos) << oldest;
    EXPECT_NE(oldest.find("\"undone\":true,\"undone_by\":2"), std::string::npos) << oldest;
    EXPECT_NE(oldest.find("\"change\":\"deleted\""), std::string::npos) << oldest;

    auto [tstatus, text] = ambrelutil(root, "history");
    EXPECT_EQ(tstatus, 0);
    EXPECT_NE(text.find("undone by 2"), std::string::npos) << text;
    EXPECT_NE(text.find("areas: Area ALPHA"), std::string::npos) << text;
}

// ---- Refusals ----

struct later_change {
    const char *name;
    const char *path;  // in the BBS
    bool remove;       // the file goes, else it is written
};
class LaterChange : public JournalTest, public ::testing::WithParamInterface<later_change> {};

TEST_P(LaterChange, RefusesNamingTheFile) {
    run_ok("delete");
    const fs::path p = root / GetParam().path;
    if (GetParam().remove)
        fs::remove(p);
    else
        write_file(p, bytes(300, 0x41));  // another program's change
    const tree changed = snapshot(root);

    const undo_outcome dry = undo(root, 0, true);
    EXPECT_FALSE(dry.ok);
    const undo_outcome u = undo(root);
    ASSERT_FALSE(u.ok);
    EXPECT_NE(u.error.find(fs::path(GetParam().path).filename().string()), std::string::npos) << u.error;
    EXPECT_EQ(u.done, 0u);
    EXPECT_EQ(differences(changed, snapshot(root)), "") << "nothing was undone";
    EXPECT_EQ(history(root).size(), 1u) << "a refused undo records nothing";
}

INSTANTIATE_TEST_SUITE_P(Changes, LaterChange,
                         ::testing::Values(later_change{"dir_rewritten", "DATA/ALPHA.dir", false},
                                           later_change{"ext_removed", "DATA/ALPHA.ext", true},
                                           later_change{"deleted_file_back", "FILES/A/ZETA.ZIP", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(JournalTest, RefusesAfterAChangeOfTheSameSizeAndTime) {
    run_ok("sort");
    const fs::path dir = root / "DATA" / "ALPHA.dir";
    bytes b = read_file(dir);
    const auto mtime = fs::last_write_time(dir);
    b[200] ^= 0xFF;
    write_file(dir, b);
    fs::last_write_time(dir, mtime);
    const undo_outcome u = undo(root);
    EXPECT_FALSE(u.ok);
    EXPECT_NE(u.error.find("ALPHA.dir has changed"), std::string::npos) << u.error;
}

// A program that has one of the files open for writing (a BBS node writing
// the .dir) is never written under: the undo says who has it and changes
// nothing; once the file is closed the undo goes ahead.
TEST_F(JournalTest, RefusesWhileAnotherProgramHasAFileOpen) {
    const tree before = snapshot(root);
    run_ok("delete");
    const tree after = snapshot(root);
    {
        other_process bbs(opens_for_writing((root / "DATA" / "ALPHA.dir").string()));
        for (const bool dry_run : {true, false}) {
            const undo_outcome u = undo(root, 0, dry_run);
            ASSERT_FALSE(u.ok);
            EXPECT_NE(u.error.find("ALPHA.dir is in use by"), std::string::npos) << u.error;
            EXPECT_NE(u.error.find(std::to_string(bbs.pid)), std::string::npos) << u.error;
            EXPECT_EQ(u.done, 0u);
        }
        EXPECT_EQ(differences(after, snapshot(root)), "") << "nothing was undone";
        EXPECT_EQ(history(root).size(), 1u) << "a refused undo records nothing";
    }
    EXPECT_TRUE(undo(root).ok);
    EXPECT_EQ(differences(before, snapshot(root)), "");
}

// ---- Several undos ----

TEST_F(JournalTest, TwoUndosInARowGoBackTwoOperations) {
    const tree before = snapshot(root);
    run_ok("delete");
    const tree middle = snapshot(root);
    run_ok("sort-all");
    ASSERT_NE(differences(middle, snapshot(root)), "");

    undo_outcome u = undo(root);
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_EQ(u.entries, std::vector<int>{2});
    EXPECT_EQ(differences(middle, snapshot(root)), "");
    u = undo(root);
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_EQ(u.entries, std::vector<int>{1});
    EXPECT_EQ(differences(before, snapshot(root)), "");
}

TEST_F(JournalTest, UndoNTakesBackItAndEveryLaterOneNewestFirst) {
    const tree before = snapshot(root);
    run_ok("delete");
    run_ok("sort");
    run_ok("add-area");
    const undo_outcome dry = undo(root, 1, true);
    ASSERT_TRUE(dry.ok) << dry.error;
    EXPECT_EQ(dry.entries, (std::vector<int>{3, 2, 1}));
    const undo_outcome u = undo(root, 1);
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_EQ(differences(before, snapshot(root)), "");
    EXPECT_FALSE(undo(root, 9).ok);
}

TEST_F(JournalTest, AnUndoIsTakenBackLikeAnyOperation) {
    const tree before = snapshot(root);
    run_ok("delete");
    const tree after = snapshot(root);
    ASSERT_TRUE(undo(root).ok);
    ASSERT_EQ(differences(before, snapshot(root)), "");

    const undo_outcome redo = undo(root, 2);  // entry 2 is the undo
    ASSERT_TRUE(redo.ok) << redo.error;
    EXPECT_EQ(redo.entries, std::vector<int>{2});
    EXPECT_EQ(differences(after, snapshot(root)), "");

    // The delete is in force again, and undo takes it back again.
    const undo_outcome again = undo(root);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.entries, std::vector<int>{1});
    EXPECT_EQ(differences(before, snapshot(root)), "");
}

// ---- Bounds, switching off, owner and mode ----

TEST_F(JournalTest, KeepsTheLastEntriesWithinItsBounds) {
    for (const char *op : {"sort", "change-info", "add-area"}) {
        const run_end end = run_op(root, op, 0, {{"AMBREL_JOURNAL_ENTRIES", "2"}});
        ASSERT_EQ(end.status, 0) << end.output;
    }
    const std::vector<history_row> h = history(root);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].entry.number, 3);
    EXPECT_EQ(h[1].entry.number, 2);
    EXPECT_FALSE(fs::exists(root / "DATA" / ".ambrel-journal" / "1"));

    // A deleted file's trash is larger than the bound: the entry goes at once.
    const run_end end = run_op(root, "delete-one", 0, {{"AMBREL_JOURNAL_BYTES", "10000"}});
    ASSERT_EQ(end.status, 0);
    const std::vector<history_row> small = history(root);
    for (const history_row &r : small) EXPECT_NE(r.entry.operation, "delete-one");
}

TEST_F(JournalTest, SwitchedOffItRecordsNothing) {
    const run_end end = run_op(root, "delete", 0, {{"AMBREL_JOURNAL", "off"}});
    ASSERT_EQ(end.status, 0);
    EXPECT_FALSE(fs::exists(root / "DATA" / ".ambrel-journal"));
    EXPECT_FALSE(fs::exists(root / "FILES" / "A" / "ZETA.ZIP"));
}

TEST_F(JournalTest, TakesTheModeOfDirsDat) {
    fs::permissions(root / "DATA" / "dirs.dat", fs::perms(0640));
    run_ok("sort");
    struct stat st;
    ASSERT_EQ(::stat((root / "DATA" / ".ambrel-journal").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    ASSERT_EQ(::stat((root / "DATA" / ".ambrel-journal" / "1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    ASSERT_EQ(::stat((root / "DATA" / ".ambrel-journal" / "1" / "manifest").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// ---- A journal that cannot be written ----

TEST_F(JournalTest, AFullDiskInTheJournalChangesNothing) {
    const tree before = snapshot(root);
    const run_end end = run_op(root, "delete-one", 0, {{"AMBREL_FAIL_AT", "1,ENOSPC,always"}});
    ASSERT_FALSE(end.killed);
    EXPECT_NE(end.output.find("box: Could Not Write File: " + (root / "DATA" / ".ambrel-journal").string()),
              std::string::npos)
        << end.output;
    // Every box names the journal, none a BBS file that was in fact fine.
    for (std::size_t at = end.output.find("box: "); at != std::string::npos; at = end.output.find("box: ", at + 1))
        EXPECT_NE(end.output.substr(at, end.output.find('\n', at) - at).find(".ambrel-journal"), std::string::npos)
            << end.output;
    EXPECT_EQ(differences(before, snapshot(root)), "");
    EXPECT_FALSE(fs::exists(root / "DATA" / ".ambrel-journal"));
}

// A move of one file with each change in turn failing once (a full disk):
// afterwards either the journal holds the entry and undo brings back the
// state before, or nothing was changed, or a box named the journal's file
// that could not be completed.
TEST_F(JournalTest, EveryFailedChangeLeavesAnEntryThatUndoesOrNothing) {
    const tree before = snapshot(root);
    for (unsigned long n = 1; n < 300; ++n) {
        const fs::path run = base / ("fail" + std::to_string(n));
        fs::copy(root, run, fs::copy_options::recursive);
        const run_end end = run_op(run, "move-one", 0, {{"AMBREL_FAIL_AT", std::to_string(n) + ",ENOSPC,once"}});
        ASSERT_FALSE(end.killed);
        const std::vector<history_row> h = history(run);
        if (!h.empty()) {
            const undo_outcome u = undo(run);
            ASSERT_TRUE(u.ok) << u.error << " with change " << n << " failed";
            EXPECT_EQ(differences(before, without_temporaries(snapshot(run))), "") << "change " << n << " failed";
        } else if (end.output.find("box: Could Not Write File: " + (run / "DATA" / ".ambrel-journal").string()) ==
                   std::string::npos) {
            EXPECT_EQ(differences(before, without_temporaries(snapshot(run))), "")
                << "no entry and no box naming the journal, change " << n << " failed:\n" << end.output;
        }
        fs::remove_all(run);
        if (end.output.find("failed: 0") != std::string::npos) break;  // beyond the last change
    }
}

// ---- Killed at every change ----

// An operation cut short is listed as such by the program; a dry run of
// undo tells the rollback and changes nothing; undo rolls it back to the
// state before and removes its entry.
TEST_F(JournalTest, AnInterruptedEntryIsListedAndRolledBack) {
    tree before;
    const fs::path journal = root / "DATA" / ".ambrel-journal";
    auto unfinished = [&] {
        if (fs::exists(journal))
            for (const auto &e : fs::directory_iterator(journal))
                if (e.path().filename().string().rfind("tmp.", 0) == 0) return true;
        return false;
    };
    unsigned long n = 1;
    for (; n < 100; ++n) {
        fs::remove_all(root);
        make_crash_bbs(root);
        before = snapshot(root);
        if (run_op(root, "delete-one", n).killed && unfinished() && differences(before, without_temporaries(snapshot(root))) != "")
            break;
    }
    ASSERT_LT(n, 100u) << "no kill left an unfinished entry after a change";
    const tree cut = snapshot(root);
    auto [status, text] = ambrelutil(root, "history");
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("   -  interrupted \"delete-one\", rolled back by the next operation or undo: "), std::string::npos)
        << text;
    auto [dry_status, dry] = ambrelutil(root, "undo --dry-run");
    EXPECT_EQ(dry_status, 0) << dry;
    EXPECT_NE(dry.find("would roll back the interrupted operation \"delete-one\""), std::string::npos) << dry;
    EXPECT_TRUE(unfinished()) << "a dry run removes nothing";
    EXPECT_EQ(differences(cut, snapshot(root)), "") << "a dry run changes nothing";
    auto [undo_status, undo_text] = ambrelutil(root, "undo");
    EXPECT_EQ(undo_status, 0) << undo_text;
    EXPECT_NE(undo_text.find("rolled back the interrupted operation \"delete-one\""), std::string::npos) << undo_text;
    EXPECT_FALSE(unfinished()) << undo_text;
    EXPECT_EQ(differences(before, without_temporaries(snapshot(root))), "");
}

// An operation killed at each change in turn (its own and the journal's).
// Afterwards every file is whole as before or as after; with a complete
// entry the operation is done and undo brings back the state before;
// without one undo rolls the interrupted operation back to the state
// before, and leaves no unfinished entry behind.
class KilledOperation : public JournalTest, public ::testing::WithParamInterface<op_case> {};

TEST_P(KilledOperation, LeavesACompleteEntryOrNone) {
    const std::string op = GetParam().op;
    const tree before = snapshot(root);
    const bytes ext_between = rename_ext_between(root);
    const fs::path whole = base / "whole";
    fs::copy(root, whole, fs::copy_options::recursive);
    ASSERT_EQ(run_op(whole, op).status, 0);
    const tree after = snapshot(whole);

    int completed_runs = 0, empty_runs = 0;
    for (unsigned long n = 1; n < 200; ++n) {
        const fs::path run = base / ("run" + std::to_string(n));
        fs::copy(root, run, fs::copy_options::recursive);
        const run_end end = run_op(run, op, n);
        if (!end.killed) {
            EXPECT_EQ(end.status, 0);
            EXPECT_GT(n, 3u) << "the journal's writes are change points too";
            break;
        }
        const tree now = snapshot(run);
        for (const auto &[path, f] : now) {
            if (path.find("/.") != std::string::npos && path.find(".ambrel-journal") == std::string::npos &&
                !before.count(path))
                continue;  // a replacement's temporary
            const bool as_before = before.count(path) && before.at(path) == f;
            const bool as_after = after.count(path) && after.at(path) == f;
            const bool between = GetParam().ext_written_twice && path == "DATA/ALPHA.ext" && f.content == ext_between;
            EXPECT_TRUE(as_before || as_after || between) << path << " at change " << n;
        }
        for (const auto &[path, f] : before)
            if (!now.count(path)) {
                EXPECT_FALSE(after.count(path)) << path << " lost at change " << n;
            }

        const std::vector<history_row> h = history(run);
        if (h.size() == 1) {
            ++completed_runs;
            EXPECT_EQ(differences(after, now), "") << "a complete entry, a complete operation (change " << n << ")";
            const undo_outcome u = undo(run);
            ASSERT_TRUE(u.ok) << u.error << " at change " << n;
            EXPECT_EQ(differences(before, snapshot(run)), "") << "at change " << n;
        } else {
            ++empty_runs;
            EXPECT_TRUE(h.empty());

            const undo_outcome u = undo(run);
            if (u.ok) {
                // The operation's name as its front end gives it.
                EXPECT_TRUE(u.rolled_back == op || u.rolled_back == "ambrelutil " + op) << u.rolled_back << " at change " << n;
            } else {
                EXPECT_NE(u.error.find("empty"), std::string::npos) << u.error << " at change " << n;
            }
            EXPECT_EQ(differences(before, without_temporaries(snapshot(run))), "") << "at change " << n;
            // The interrupted entry is gone; undo now has nothing to do.
            const undo_outcome again = undo(run);
            EXPECT_FALSE(again.ok);
            EXPECT_NE(again.error.find("empty"), std::string::npos) << again.error;
            if (fs::exists(run / "DATA" / ".ambrel-journal"))
                for (const auto &e : fs::directory_iterator(run / "DATA" / ".ambrel-journal"))
                    ADD_FAILURE() << "left in the journal: " << e.path() << " at change " << n;
        }
        fs::remove_all(run);
        if (::testing::Test::HasFatalFailure()) break;
    }
    EXPECT_GT(completed_runs, 0);
    EXPECT_GT(empty_runs, 0);
}

// The undo itself killed at each change: every file is whole, as after the
// operation or as before it. The next undo rolls the undo that was cut
// short back (the operation in force again, as after it), and the one after
// takes the operation back.
TEST_F(JournalTest, AnUndoKilledAtEveryChangeIsFinishedByTheNext) {
    const tree before = snapshot(root);
    run_ok("move");
    const tree after = snapshot(root);
    // Copies keep the files' times (and the journal's links), as the
    // journal's identities need.
    auto copy = [](const fs::path &from, const fs::path &to) {
        ASSERT_EQ(std::system(("cp -a '" + from.string() + "' '" + to.string() + "'").c_str()), 0);
    };
    const fs::path moved = base / "moved";
    copy(root, moved);

    for (unsigned long n = 1; n < 300; ++n) {
        const fs::path run = base / ("undo" + std::to_string(n));
        copy(moved, run);
        const run_end end = run_op(run, "undo", n);
        if (!end.killed) {
            EXPECT_EQ(end.status, 0) << end.output;
            EXPECT_EQ(differences(before, snapshot(run)), "");
            break;
        }
        for (const auto &[path, f] : snapshot(run)) {
            if (path.find("/.") != std::string::npos && !before.count(path)) continue;  // a replacement's temporary
            EXPECT_TRUE((before.count(path) && before.at(path) == f) || (after.count(path) && after.at(path) == f))
                << path << " at change " << n;
        }
        if (history(run).size() == 2) {  // killed after the undo's entry was complete
            EXPECT_EQ(differences(before, without_temporaries(snapshot(run))), "") << "at change " << n;
            fs::remove_all(run);
            continue;
        }
        undo_outcome u = undo(run);
        ASSERT_TRUE(u.ok) << u.error << " at change " << n;
        if (!u.rolled_back.empty()) {
            EXPECT_EQ(u.rolled_back, "Undo 1") << "at change " << n;
            EXPECT_EQ(differences(after, without_temporaries(snapshot(run))), "") << "at change " << n;
            u = undo(run);
        }
        ASSERT_TRUE(u.ok) << u.error << " at change " << n;
        EXPECT_TRUE(u.rolled_back.empty()) << "at change " << n;
        EXPECT_EQ(differences(before, without_temporaries(snapshot(run))), "") << "at change " << n;
        fs::remove_all(run);
    }
}

// A move of 40 files to another area, in one plan as ambrelutil move makes
// it, killed at change after change: no copy the journal does not know of
// is left in the target area and nothing is lost. Undo, or the next
// operation, rolls the cut operation back first: afterwards the BBS is as
// before the move (with the next operation's own change). When a file the
// move touched has changed since, the entry is kept, undo refuses naming
// it, and history names it.
class KilledMove : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        std::vector<file_record> records;
        for (int i = 1; i <= 40; ++i) {
            char name[16], file[16];
            std::snprintf(name, sizeof name, "F%02d     .ZIP", i);
            std::snprintf(file, sizeof file, "F%02d.ZIP", i);
            records.push_back(make_record(name, "File " + std::to_string(i), static_cast<unsigned>(i)));
            write_file(root / "FILES" / "A" / file, bytes(2000 + static_cast<std::size_t>(i), static_cast<unsigned char>(i)));
        }
        write_file(root / "DATA" / "ALPHA.dir", dir_bytes(40, records));
    }
    // A copy of the BBS with the files' times (the journal's identities need them).
    fs::path copy_of(const fs::path &from, const std::string &name) {
        const fs::path to = base / name;
        EXPECT_EQ(std::system(("cp -a '" + from.string() + "' '" + to.string() + "'").c_str()), 0);
        return to;
    }
    static std::vector<std::string> unfinished(const fs::path &bbs) {
        std::vector<std::string> found;
        const fs::path journal = bbs / "DATA" / ".ambrel-journal";
        if (fs::exists(journal))
            for (const auto &e : fs::directory_iterator(journal))
                if (e.path().filename().string().rfind("tmp.", 0) == 0) found.push_back(e.path().string());
        return found;
    }
    unsigned long changes_of_the_whole_move() {
        const fs::path whole = copy_of(root, "whole");
        const run_end end = run_op(whole, "move-all");
        EXPECT_EQ(end.status, 0) << end.output;
        EXPECT_NE(end.output.find("move failures: 0"), std::string::npos) << end.output;
        EXPECT_EQ(fs::exists(whole / "FILES" / "C" / "F40.ZIP"), true) << "the move moved the files";
        const std::size_t at = end.output.find("changes: ");
        return at == std::string::npos ? 0 : std::stoul(end.output.substr(at + 9));
    }
};

TEST_F(KilledMove, UndoOrTheNextOperationRollsItBack) {
    const tree before = snapshot(root);
    const unsigned long changes = changes_of_the_whole_move();
    ASSERT_GT(changes, 80u);
    // What the next operation (a sort of the moved area) makes of the BBS as before.
    const fs::path sorted = copy_of(root, "sorted");
    ASSERT_EQ(run_op(sorted, "sort-one").status, 0);
    const tree sorted_before = snapshot(sorted);

    int rolled_back = 0;
    for (unsigned long n = 1; n < changes; n += changes / 23 + 1) {
        for (const bool by_undo : {true, false}) {
            SCOPED_TRACE((by_undo ? "undo after change " : "next operation after change ") + std::to_string(n));
            const fs::path run = copy_of(root, "run" + std::to_string(n) + (by_undo ? "u" : "o"));
            ASSERT_TRUE(run_op(run, "move-all", n).killed);
            if (!history(run).empty()) {  // the entry was complete
                fs::remove_all(run);
                continue;
            }
            if (by_undo) {
                const undo_outcome u = undo(run);
                if (u.ok) {
                    EXPECT_EQ(u.rolled_back, "move-all");
                    ++rolled_back;
                } else {
                    EXPECT_NE(u.error.find("empty"), std::string::npos) << u.error;  // cut before its first change
                }
                EXPECT_EQ(differences(before, without_temporaries(snapshot(run))), "");
            } else {
                ASSERT_EQ(run_op(run, "sort-one").status, 0);
                EXPECT_EQ(differences(sorted_before, without_temporaries(snapshot(run))), "");
            }
            EXPECT_EQ(unfinished(run), std::vector<std::string>{});
            fs::remove_all(run);
        }
    }
    EXPECT_GT(rolled_back, 10) << "the kills cut the move after some of its changes";
}

TEST_F(KilledMove, AFileChangedSinceKeepsTheEntryAndHistoryNamesIt) {
    const unsigned long changes = changes_of_the_whole_move();
    // A kill half way: copies stand in the target area.
    fs::path copied;
    for (unsigned long n = changes / 2; n < changes && copied.empty(); ++n) {
        fs::remove_all(base / "cut");
        const fs::path run = copy_of(root, "cut");
        ASSERT_TRUE(run_op(run, "move-all", n).killed);
        for (const auto &e : fs::directory_iterator(run / "FILES" / "C"))
            if (e.path().filename().string()[0] == 'F') copied = e.path();
    }
    ASSERT_FALSE(copied.empty()) << "no kill left a copy in the target area";
    const fs::path run = base / "cut";
    write_file(copied, bytes(10, 'X'));  // another program's change
    const tree changed = snapshot(run);
    ASSERT_EQ(unfinished(run).size(), 1u);

    for (const bool dry_run : {true, false}) {
        const undo_outcome u = undo(run, 0, dry_run);
        EXPECT_FALSE(u.ok);
        EXPECT_NE(u.error.find(copied.filename().string() + " has changed since"), std::string::npos) << u.error;
        EXPECT_NE(u.error.find("it is kept"), std::string::npos) << u.error;
    }
    auto [status, text] = ambrelutil(run, "history");
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("interrupted \"move-all\", kept, cannot be rolled back: "), std::string::npos) << text;
    EXPECT_NE(text.find(copied.filename().string() + " has changed since"), std::string::npos) << text;
    EXPECT_EQ(differences(changed, snapshot(run)), "") << "nothing was undone";
    // The next operation leaves it as well.
    ASSERT_EQ(run_op(run, "change-info").status, 0);
    EXPECT_EQ(unfinished(run).size(), 1u);
    EXPECT_EQ(read_file(copied), bytes(10, 'X'));
}

INSTANTIATE_TEST_SUITE_P(Operations, KilledOperation,
                         ::testing::Values(op_case{"delete-one"}, op_case{"purge"}, op_case{"move-one"}, op_case{"sort-one"},
                                           op_case{"change-info"}, op_case{"rename", true}, op_case{"add-area"}),
                         [](const auto &info) {
                             std::string n = info.param.op;
                             for (char &c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
