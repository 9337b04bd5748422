// Makes each change an operation makes to the disk fail in turn, with a
// full disk (ENOSPC) and an I/O error (EIO), and checks after each run:
// the operation ended normally; nothing from before was lost, and each BBS
// data file is whole, either as before or as after the whole run; a failure
// that left the work undone was told in a box naming a file, and that file
// is as it was; and, when only the one change failed, no temporary or other
// stray file is left. A run whose failure the operation could pass over
// (a directory flush, giving a file to its old owner) must have done the
// whole work. The same for the batch master file list: exit status 1 and
// the reason whenever its list file could not be written.
#include "tests/crash/crash_bbs.h"
#include "tests/crash/nothing_lost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace crash;

namespace {

struct driver_run {
    bool exited = false;  // normally, with status 0
    std::vector<std::string> boxes;
    std::vector<std::string> lines;  // everything else it printed
    int status = -1;                 // the batch list's
    unsigned long changes = 0, failed = 0;
};

// Runs the driver in the BBS with the gate set by AMBREL_FAIL_AT (empty: no
// trigger) and reads what it printed.
driver_run run_driver(const fs::path &root, const char *op, const std::string &fail_at) {
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        ::dup2(out[1], STDOUT_FILENO);
        if (::chdir(root.c_str()) != 0) ::_exit(100);
        if (!fail_at.empty()) ::setenv("AMBREL_FAIL_AT", fail_at.c_str(), 1);
        ::execl(CRASH_DRIVER, CRASH_DRIVER, op, static_cast<char *>(nullptr));
        ::_exit(101);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t got; (got = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buf, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    driver_run r;
    r.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("box: ", 0) == 0) {
            r.boxes.push_back(line.substr(5));
        } else if (line.rfind("status: ", 0) == 0) {
            r.status = std::atoi(line.c_str() + 8);
        } else if (std::sscanf(line.c_str(), "changes: %lu failed: %lu", &r.changes, &r.failed) != 2) {
            r.lines.push_back(line);
        }
    }
    return r;
}

// Every regular file under root, by its path relative to root.
std::map<fs::path, bytes> tree(const fs::path &root) {
    std::map<fs::path, bytes> files;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root)] = read_file(e.path());
    return files;
}

// What an operation did, without the bytes that differ between runs (the
// upload time of a new record): each area's record names in order, its
// extended descriptions, dirs.dat and the download files.
struct shape {
    bytes dirs_dat;
    std::vector<std::vector<std::string>> names;
    std::vector<std::map<std::string, std::string>> ext;
    std::map<fs::path, bytes> disk;
    bool operator==(const shape &) const = default;
};

shape shape_of(const bbs_state &s) {
    shape sh{s.dirs_dat, {}, {}, s.disk};
    for (const area_state &a : s.areas) {
        std::vector<std::string> names;
        for (const file_record &r : a.records) names.emplace_back(r.filename());
        sh.names.push_back(names);
        sh.ext.push_back(a.ext);
    }
    return sh;
}

// A BBS path of the crash BBS ("DATA\ALPHA.dir") as a path in its directory.
fs::path host_path(std::string bbs) {
    for (char &c : bbs)
        if (c == '\\') c = '/';
    return fs::path(bbs);
}

struct fault_case {
    operation op;
    // Every BBS data file is afterwards either as before or as after the
    // whole run. Not for an upload, whose new record holds the time, nor for
    // a move, whose undoing of a target record leaves that record's bytes
    // behind the counted ones.
    bool each_data_file_old_or_new = true;
    bool batch = false;  // the batch master file list: no boxes, an exit status
    // ALPHA.ext is written twice (a rename): a failed second write leaves it
    // as the first left it (rename_ext_between).
    bool ext_written_twice = false;
};

void PrintTo(const fault_case &c, std::ostream *os) { *os << c.op.name; }

struct FaultTest : ::testing::TestWithParam<fault_case> {};

}  // namespace

TEST_P(FaultTest, EveryFailedChangeIsToldOrHarmlessAndLosesNothing) {
    const fault_case &c = GetParam();
    const operation &op = c.op;
    char templ[] = "/tmp/ambrel-fault-XXXXXX";
    const fs::path base = ::mkdtemp(templ);
    const fs::path pristine = base / "pristine";
    make_crash_bbs(pristine);
    const bbs_state before = read_state(pristine);
    const std::map<fs::path, bytes> before_files = tree(pristine);
    const bytes ext_between = rename_ext_between(pristine);

    const fs::path whole = base / "whole";
    fs::copy(pristine, whole, fs::copy_options::recursive);
    const driver_run clean = run_driver(whole, op.name, "");
    ASSERT_TRUE(clean.exited) << op.name << " does not run to its end";
    ASSERT_TRUE(clean.boxes.empty()) << clean.boxes[0];
    ASSERT_GE(clean.changes, 2u) << op.name << " hardly changes the disk";
    if (c.batch) {
        ASSERT_EQ(clean.status, 0);
    }
    const bbs_state done = read_state(whole);
    const std::map<fs::path, bytes> done_files = tree(whole);

    unsigned long told = 0, write_boxes = 0;  // runs with a box; boxes naming a file that was kept
    for (const char *error : {"ENOSPC", "EIO"}) {
        for (const char *repeat : {"once", "always"}) {
            const bool once = std::strcmp(repeat, "once") == 0;
            const std::string expected_reason = std::strerror(std::strcmp(error, "EIO") ? ENOSPC : EIO);
            for (unsigned long n = 1; n <= clean.changes; ++n) {
                const std::string when = std::string(error) + " " + repeat + " from change " + std::to_string(n);
                SCOPED_TRACE(when);
                const fs::path run = base / "run";
                fs::remove_all(run);
                fs::copy(pristine, run, fs::copy_options::recursive);
                const driver_run r = run_driver(run, op.name, std::to_string(n) + "," + error + "," + repeat);
                ASSERT_TRUE(r.exited) << op.name << " did not end normally";
                ASSERT_GE(r.failed, 1u) << "the failure was not made";
                const bbs_state after = read_state(run);
                check_nothing_lost(op, before, after, done.dirs_dat, when);
                const std::map<fs::path, bytes> files = tree(run);
                if (c.each_data_file_old_or_new) {
                    for (const auto &[path, content] : files) {
                        if (*path.begin() != "DATA" || path.filename().string()[0] == '.') continue;
                        const bool old = before_files.count(path) && before_files.at(path) == content;
                        const bool now = done_files.count(path) && done_files.at(path) == content;
                        EXPECT_TRUE(old || now) << path << " is neither as before nor as after the whole run";
                    }
                }

                if (c.batch) {
                    EXPECT_EQ(r.status, 1) << "a list file that could not be written is not reported";
                    bool reason = false;
                    for (const std::string &l : r.lines)
                        reason = reason || (l.rfind("Ambrel Error: Cannot ", 0) == 0 && l.find(expected_reason) != std::string::npos);
                    EXPECT_TRUE(reason) << "no error line with the reason";
                    // Nothing but the list file is touched.
                    auto rest = files;
                    rest.erase("LIST.TXT");
                    EXPECT_EQ(rest, before_files);
                    if (::testing::Test::HasFailure()) break;
                    continue;
                }

                if (!r.boxes.empty()) ++told;
                for (const std::string &box : r.boxes) {
                    EXPECT_EQ(box.rfind("Could Not ", 0), 0u) << box;
                    const std::size_t named = box.find("File: ");
                    ASSERT_NE(named, std::string::npos) << box;
                    std::string file = box.substr(named + 6);
                    if (const std::size_t end = file.find(' '); end != std::string::npos) file.resize(end);
                    const fs::path host = host_path(file);
                    if (box.rfind("Could Not Write File: ", 0) == 0 && before_files.count(host)) {
                        ++write_boxes;
                        const bool between = c.ext_written_twice && host == "DATA/ALPHA.ext" && files.count(host) &&
                                             files.at(host) == ext_between;
                        EXPECT_TRUE((files.count(host) && files.at(host) == before_files.at(host)) || between)
                            << file << " was not left as it was";
                    }
                }
                if (r.boxes.empty()) {
                    EXPECT_EQ(shape_of(after), shape_of(done)) << "a failure passed over without a box, the work undone";
                }
                if (once) {
                    for (const auto &[path, content] : files)
                        EXPECT_TRUE(before_files.count(path) || done_files.count(path)) << "stray file " << path;
                } else {
                    // Every change from the first failure on fails, the
                    // removal of a temporary too: one may be left, but only
                    // under a hidden name of its own.
                    for (const auto &[path, content] : files)
                        if (!before_files.count(path) && !done_files.count(path)) {
                            EXPECT_EQ(path.filename().string()[0], '.') << "stray file " << path;
                        }
                }
                if (::testing::Test::HasFailure()) break;
            }
        }
    }
    if (!c.batch) {
        EXPECT_GT(told, 0u) << "no failure of " << op.name << " was ever told";
        EXPECT_GT(write_boxes, 0u) << "no box named a BBS file left as it was";
    }
    fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FaultTest,
    ::testing::Values(fault_case{operation{"upload-one", {}, {}, {}, false}, false},
                      fault_case{operation{"move-one", {{"ZETA    .ZIP", {{"BRAVO"}, false}}}, {}, {{"ZETA.ZIP", "B"}}, false},
                                 false},
                      fault_case{
                          operation{"delete-one", {{"ZETA    .ZIP", {{}, true, true}}}, {"ZETA.ZIP"}, {}, false}},
                      // Two files each: the answers are gathered and carried
                      // out after the last one, so every key of the script is
                      // taken before the first change.
                      fault_case{operation{"move",
                                           {{"ZETA    .ZIP", {{"BRAVO"}, false}}, {"MU      .TXT", {{"DELTA"}, false}}},
                                           {},
                                           {{"ZETA.ZIP", "B"}},
                                           false},
                                 false},
                      fault_case{operation{"delete", {{"ZETA    .ZIP", {{}, true, true}}, {"BETA    .ZIP", {{}, true, true}}},
                                           {"ZETA.ZIP"}, {}, false}},
                      fault_case{operation{"sort-one", {}, {}, {}, false}},
                      // The changed record is a new one; the old-or-new check holds it.
                      fault_case{operation{"change-info", {{"ZETA    .ZIP", {{}, true}}}, {}, {}, false}},
                      // The .EXT file holds both names' entries for a moment.
                      fault_case{operation{"rename", {}, {}, {}, false, {{"ZETA    .ZIP", "ZED     .ZIP"}}}, false,
                                 false, true},
                      fault_case{operation{"add-area", {}, {}, {}, true}},
                      fault_case{operation{"delete-area", {}, {}, {}, true}},
                      fault_case{operation{"batch-list", {}, {}, {}, false}, true, true}),
    [](const ::testing::TestParamInfo<fault_case> &info) {
        std::string n = info.param.op.name;
        for (char &c : n)
            if (c == '-') c = '_';
        return n;
    });
