// ambrelutil's changing commands when a change to the disk fails: each
// change a command makes is failed in turn (a full disk, an I/O error), and
// after each run every BBS data file is whole, as before or as after the
// whole command; a run that did not do the whole work ended with status 1
// and an error naming a file; a moved file is never in neither area; and no
// temporary file is left beside the data files.
#include "app/cli/program.h"
#include "cli_fixture.h"
#include "platform/write_gate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct fault_run {
    int status = -1;
    std::string err;
    unsigned long changes = 0;
};

// Runs ambrelutil in process, in a child in the BBS's directory, with the
// n-th change failing (0: none); standard error is kept.
fault_run run_with_fault(const scratch_dir &bbs, const scratch_dir &logs, const std::vector<std::string> &args,
                         unsigned long n, int err) {
    int report[2];
    if (::pipe(report) != 0) return {};
    const std::string err_file = logs / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        const int e = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(e, 2);
        ::dup2(null, 1);
        if (::chdir(bbs.path().c_str()) != 0) ::_exit(100);
        ::setenv("AMBREL_JOURNAL", "off", 1);  // the commands' own files; the journal is tested in crash_tests
        if (n) pf_gate_fail_at(n, err, pf_fault_repeat::once);
        std::vector<std::string> all{"ambrelutil"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (std::string &a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int status = ambrelutil_main(static_cast<int>(all.size()), argv.data());
        std::fflush(stdout);
        const unsigned long changes = pf_gate_changes();
        if (::write(report[1], &changes, sizeof changes) != sizeof changes) ::_exit(101);
        ::_exit(status);
    }
    ::close(report[1]);
    fault_run r;
    if (::read(report[0], &r.changes, sizeof r.changes) != sizeof r.changes) r.changes = 0;
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = read_whole_file(err_file);
    return r;
}

// The data files and download files of a BBS by path, and the names in DATA/.
struct bbs_state {
    std::map<std::string, std::string> files;
    std::set<std::string> data_names;
};
// A .dir file by its header and counted records: a removal leaves the old
// last record behind them, which no reader looks at.
bbs_state state_of(const scratch_dir &dir) {
    bbs_state s;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file()) continue;
        std::string bytes = read_whole_file(e.path().string());
        if (e.path().extension() == ".dir" && bytes.size() >= 144) {
            std::uint32_t count = 0;
            std::memcpy(&count, bytes.data() + 140, 4);
            bytes.resize(std::min<std::size_t>(bytes.size(), (std::size_t{count} + 1) * 144));
        }
        s.files[std::filesystem::relative(e.path(), dir.path()).string()] = bytes;
    }
    for (const auto &e : std::filesystem::directory_iterator(dir / "DATA"))
        if (!is_lock_file(e.path())) s.data_names.insert(e.path().filename());
    return s;
}

// Main Files: GAME.ZIP (extended description), CAFE.TXT and LOST.ZIP (not on
// disk, extended description); Games: DOOM.ZIP;
// LONG.ZIP new in Main, with a two-line FILE_ID.DIZ.
void write_bbs(const scratch_dir &dir) {
    write_fixture_bbs(dir, "Test BBS",
                      {{"Main Files",
                        "MAIN",
                        0,
                        {{"GAME.ZIP", "A game", 2048}, {"CAFE.TXT", "Cafe", 1}, {"LOST.ZIP", "Gone", 10, false}}},
                       {"Games", "GAMES", 0, {{"DOOM.ZIP", "Doom", 1025}}}});
    dir.write("DATA/MAIN.EXT",
              ext_entry_bytes("GAME    .ZIP", "Game text\r\n") + ext_entry_bytes("LOST    .ZIP", "Lost text\r\n"));
    set_record_flags(dir / "DATA/MAIN.dir", 1, 0x0800);
    set_record_flags(dir / "DATA/MAIN.dir", 3, 0x0800);
    std::string dirs = read_whole_file(dir / "DATA/dirs.dat");
    for (std::size_t n = 0; n < 2; ++n) dirs[n * directory_record::image_size + 135] = 10;  // max files
    write_whole_file(dir / "DATA/dirs.dat", dirs);
    // A file echo's TIC and its file in the inbound, for toss.
    dir.write("toss.ini", "[toss]\nsecure_inbound = IN\n[areas]\nMAINECHO = 1\n");
    dir.write("IN/T1.TIC", "Area MAINECHO\r\nFile ECHO.TXT\r\nDesc From the echo\r\nLdesc More\r\nCrc 3610A686\r\nDate 946771200\r\n");
    dir.write("IN/ECHO.TXT", "hello");
    dir.write("FILES/MAIN/LONG.ZIP", stored_zip({{"FILE_ID.DIZ", "Long one\r\nwith a second line\r\n"}}, 946771200));
    // Its record is dated by this time (--file-date), the same in every run.
    std::filesystem::last_write_time(dir / "FILES/MAIN/LONG.ZIP",
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::system_clock::from_time_t(946771200)));
}

struct command_case {
    const char *name;
    std::vector<std::string> args;
    // A file outside the BBS's data a failure may name too (toss: its inbound).
    const char *also_named = nullptr;
};

class ambrelutil_faults : public ::testing::TestWithParam<command_case> {};

TEST_P(ambrelutil_faults, every_failed_change_leaves_whole_files_and_is_told) {
    const command_case &c = GetParam();
    scratch_dir logs;
    bbs_state before, after;
    unsigned long changes = 0;
    {
        scratch_dir clean;
        write_bbs(clean);
        before = state_of(clean);
        const fault_run r = run_with_fault(clean, logs, c.args, 0, 0);
        ASSERT_EQ(r.status, 0) << r.err;
        after = state_of(clean);
        changes = r.changes;
    }
    ASSERT_GT(changes, 0u);
    ASSERT_NE(before.files, after.files);
    for (int err : {ENOSPC, EIO})
        for (unsigned long n = 1; n <= changes; ++n) {
            scratch_dir dir;
            write_bbs(dir);
            const fault_run r = run_with_fault(dir, logs, c.args, n, err);
            const bbs_state now = state_of(dir);
            const std::string at = std::string(c.name) + " change " + std::to_string(n) + " errno " + std::to_string(err);
            for (const auto &[path, bytes] : now.files) {
                const bool as_before = before.files.count(path) && before.files.at(path) == bytes;
                const bool as_after = after.files.count(path) && after.files.at(path) == bytes;
                if (path.rfind("DATA/", 0) == 0) {
                    EXPECT_TRUE(as_before || as_after) << at << ": " << path << " is neither as before nor as after";
                }
            }
            EXPECT_TRUE(now.data_names == before.data_names || now.data_names == after.data_names) << at;
            if (now.files != after.files) {
                EXPECT_EQ(r.status, 1) << at;
                EXPECT_NE(r.err.find("ambrelutil: error: "), std::string::npos) << at;
                EXPECT_TRUE(r.err.find(": DATA\\") != std::string::npos || r.err.find(": FILES\\") != std::string::npos ||
                            (c.also_named && r.err.find(c.also_named) != std::string::npos))
                    << at << ": " << r.err;
            } else {
                EXPECT_EQ(r.status, 0) << at << ": " << r.err;
            }
            // A moved file is in one area's directory or in both, never in neither.
            EXPECT_TRUE(now.files.count("FILES/MAIN/GAME.ZIP") || now.files.count("FILES/GAMES/GAME.ZIP") ||
                        !after.files.count("FILES/GAMES/GAME.ZIP"))
                << at;
        }
}

INSTANTIATE_TEST_SUITE_P(Commands, ambrelutil_faults,
                         ::testing::Values(command_case{"upload", {"upload", "1", "--diz", "--file-date"}},
                                           command_case{"move", {"move", "1", "game.zip", "--to", "2"}},
                                           command_case{"delete", {"delete", "1", "GAME.ZIP", "CAFE.TXT", "--disk"}},
                                           command_case{"remove_missing", {"remove-missing", "1"}},
                                           command_case{"toss", {"toss", "--tic-date"}, "/IN/"},
                                           command_case{"purge",
                                                        {"purge", "--all", "--older-than", "30", "--downloads-below",
                                                         "1", "--exclude", "CAFE.TXT", "--disk"}}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

// Faults from outside the program, run as the real binary: a file-size
// limit below the .dir being rewritten, and the end signals while a child
// archiver runs in its private directory. Neither leaves anything of the
// program's own beside the data files or in the temporary directory.
namespace {

std::set<std::string> names_in(const std::filesystem::path &dir) {
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        if (!is_lock_file(e.path())) names.insert(e.path().filename());
    return names;
}

}  // namespace

TEST(ambrelutil_outside_faults, a_file_size_limit_is_a_failed_write_and_the_old_file_stays) {
    scratch_dir dir;
    write_bbs(dir);
    const std::string before = read_whole_file(dir / "DATA/MAIN.dir");  // 576 bytes
    const std::set<std::string> data_names = names_in(dir / "DATA");
    run_settings s;
    s.capture_err = true;
    s.env = {{"AMBREL_JOURNAL", "off"}};
    s.file_size_limit = 600;  // the new .dir needs 720
    const program_result r = run_program(ambrelutil_program, {"upload", "MAIN", "--diz"}, dir.path(), s);
    EXPECT_EQ(r.status, 1) << "not killed by SIGXFSZ: " << r.err;
    EXPECT_NE(r.err.find("LONG.ZIP: DATA\\MAIN.dir: cannot be written; it is as it was"), std::string::npos) << r.err;
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.dir"), before);
    EXPECT_EQ(names_in(dir / "DATA"), data_names) << "a temporary was left";
}

class ambrelutil_end_signal : public ::testing::TestWithParam<int> {};

TEST_P(ambrelutil_end_signal, while_an_archiver_runs_ends_it_and_removes_its_directory) {
    const int sig = GetParam();
    scratch_dir dir;
    write_bbs(dir);
    dir.mkdir("TEMP");
    // The archiver for .ARJ notes that it runs, then sleeps in the private
    // directory it was started in.
    dir.write("slow.sh", "echo $$ > ../../running\nexec sleep 30\n");
    set_archiver(dir, 0, "ARJ", "sh ../../slow.sh %1");
    dir.write("FILES/MAIN/OLD.ARJ", "not read in process");
    const std::string before = read_whole_file(dir / "DATA/MAIN.dir");

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        ::setenv("AMBREL_JOURNAL", "off", 1);
        const std::string program = ambrelutil_program;
        ::execl(program.c_str(), "ambrelutil", "upload", "MAIN", "--diz", "--mask", "*.ARJ", nullptr);
        ::_exit(127);
    }
    pid_t archiver = 0;
    for (int i = 0; i < 500 && !archiver; ++i) {
        const std::string noted = read_whole_file(dir / "running");
        if (!noted.empty() && noted.back() == '\n') archiver = std::stoi(noted);
        else ::usleep(10000);
    }
    ASSERT_GT(archiver, 0) << "the archiver did not start";
    EXPECT_EQ(names_in(dir / "TEMP").size(), 1u) << "its private directory";
    ::kill(pid, sig);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended by the signal";
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(names_in(dir / "TEMP").empty()) << "the private directory was left";
    const bool archiver_ended = ::kill(archiver, 0) != 0;
    if (!archiver_ended) ::kill(archiver, SIGKILL);
    EXPECT_TRUE(archiver_ended) << "the archiver still ran";
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.dir"), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, ambrelutil_end_signal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto &info) {
                             return std::string(info.param == SIGTERM ? "term" : info.param == SIGINT ? "int" : "hup");
                         });
