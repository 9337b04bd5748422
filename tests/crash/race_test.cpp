// Two processes on one BBS at once, both through the program's own code (the
// crash driver): a writer inserting records into ALPHA one by one, as
// uploads do, while the other sorts every area again and again, uploads the
// files of every area, or deletes files from ALPHA or moves them to BRAVO.
// Afterwards every record either side wrote is there exactly once. Without
// the locks (the driver's test switch) the same race loses records, which
// shows what the locks guard against.
#include "tests/fileops/bbs_fixture.h"
#include "tests/support/throwaway_bbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <random>
#include <set>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixture;

namespace {

// ---- Sort Files(ALL) beside programs that change the .dir files as an
// upload does: open, fcntl write lock, read, write a new file, rename it
// over, close.

const int writer_areas = 12, records_per_area = 500;

std::string area_name(int a) { return "AREA" + std::to_string(a); }

void make_writers_bbs(const fs::path &root) {
    throwaway_bbs bbs(root, bbs_layout{"DATA", "FILES", {}, "FILES/NEW", true});
    bbs.config.set_sysop_name("TEST SYSOP");
    bbs.write_config();
    std::mt19937 random(24);
    for (int a = 0; a < writer_areas; ++a) {
        directory_record &area = bbs.add_area(area_name(a), "Area " + std::to_string(a));
        area.set_max_files(30000);
        std::vector<file_record> records;
        for (int i = 0; i < records_per_area; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "R%02d%04d .ZIP", a, i);
            records.push_back(make_record(name, "Original", static_cast<unsigned>(i)));
        }
        std::shuffle(records.begin(), records.end(), random);
        bbs.write_dir(area, make_header(records_per_area), records);
    }
    bbs.write_dirs_dat();
}

// What one writer did to its area: the records it added and those it
// removed (its own earlier ones and originals), by name.
struct writer_report {
    std::set<std::string> added, removed;
};

// One change the way an upload makes it: a new record at the end, and every
// other time the first record of the file taken out.
bool change_as_an_upload(const std::string &path, const std::string &tmp, int n, int area, writer_report &did) {
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLKW, &fl) != 0) return ::close(fd), false;
    bytes b;
    unsigned char buf[65536];
    for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) b.insert(b.end(), buf, buf + got);
    if (b.size() < dir_record_size) return ::close(fd), false;
    dir_header h;
    std::copy(b.begin(), b.begin() + dir_record_size, h.bytes.begin());
    std::uint32_t count = h.record_count();
    if (n % 2 == 1 && count > 1) {
        did.removed.insert(std::string(reinterpret_cast<const char *>(&b[dir_record_size]), 12));
        b.erase(b.begin() + dir_record_size, b.begin() + 2 * dir_record_size);
        --count;
    }
    // Named to sort before the originals, so that every sort has it to move.
    char name[32];
    std::snprintf(name, sizeof name, "A%02d%04d .ZIP", area, n);
    const file_record r = make_record(name, "Uploaded beside", static_cast<unsigned>(n));
    b.insert(b.begin() + dir_record_size * (count + 1), r.bytes.begin(), r.bytes.end());
    did.added.insert(name);
    h.set_file_count(count + 1);
    std::copy(h.bytes.begin(), h.bytes.end(), b.begin());
    const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool ok = out >= 0 && ::write(out, b.data(), b.size()) == static_cast<ssize_t>(b.size()) && ::close(out) == 0 &&
                    ::rename(tmp.c_str(), path.c_str()) == 0;
    ::close(fd);
    return ok;
}

// A writer runs until the stop file is there, then leaves what it did in
// its report file, one line each: "+NAME" or "-NAME". (Files, not pipes:
// every writer forked later would hold a pipe's end open too.)
fs::path stop_file(const fs::path &root) { return root / "stop"; }
fs::path report_file(const fs::path &root, int area) { return root / ("report" + std::to_string(area)); }

pid_t start_writer(const fs::path &root, int area) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const std::string path = (root / "DATA" / (area_name(area) + ".dir")).string();
    writer_report did;
    std::mt19937 random(static_cast<unsigned>(area));
    int failures = 0;
    for (int n = 0; !fs::exists(stop_file(root)); ++n) {
        if (!change_as_an_upload(path, path + ".upl", n, area, did)) ++failures;
        ::usleep(1000 + random() % 4000);  // an upload every few milliseconds
    }
    std::ofstream out(report_file(root, area));
    for (const std::string &a : did.added) out << '+' << a << '\n';
    for (const std::string &r : did.removed) out << '-' << r << '\n';
    if (failures) out << "!failures\n";
    out.close();
    ::_exit(out ? 0 : 1);
}

writer_report finish_writer(const fs::path &root, int area, pid_t pid, bool *clean) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    writer_report did;
    bool failures = false;
    std::ifstream lines(report_file(root, area));
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 1 && line[0] == '+') did.added.insert(line.substr(1));
        else if (line.size() > 1 && line[0] == '-') did.removed.insert(line.substr(1));
        else failures = true;
    *clean = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !failures;
    return did;
}

// The rounds of Sort Files(ALL): AMBREL_RACE_ROUNDS for a longer run by hand
// (50 shows the race as it was found), else few enough for every build.
int sort_rounds() {
    const char *set = std::getenv("AMBREL_RACE_ROUNDS");
    const int n = set ? std::atoi(set) : 0;
    return n > 0 ? n : 12;
}

const char *const area_names[] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA"};

// Four areas of `per_area` records each, in no order; names Rnnnnn.ZIP.
// ALPHA's download directory holds `unrecorded` files Unnn.ZIP without
// records, for an upload.
void make_race_bbs(const fs::path &root, int per_area, int unrecorded) {
    throwaway_bbs bbs(root, bbs_layout{"DATA", "FILES", {}, "FILES/NEW", true});
    bbs.config.set_sysop_name("TEST SYSOP");
    bbs.write_config();
    std::mt19937 random(12);
    for (int a = 0; a < 4; ++a) {
        directory_record &area = bbs.add_area(area_names[a], std::string("Area ") + area_names[a]);
        area.set_max_files(30000);
        std::vector<file_record> records;
        for (int i = 0; i < per_area; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "R%05d  .ZIP", a * per_area + i);
            records.push_back(make_record(name, "Original", static_cast<unsigned>(i)));
        }
        std::shuffle(records.begin(), records.end(), random);
        bbs.write_dir(area, make_header(static_cast<std::uint32_t>(records.size())), records);
    }
    bbs.write_dirs_dat();
    for (int i = 1; i <= unrecorded; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "U%03d.ZIP", i);
        bbs.put_file(bbs.areas[0], name, name);
    }
}

// The counted records of a .dir file by name, with how often each is there.
std::map<std::string, int> names_in(const fs::path &dir_file) {
    const bytes b = read_file(dir_file);
    std::map<std::string, int> n;
    if (b.size() < 144) return n;
    dir_header h;
    std::copy(b.begin(), b.begin() + 144, h.bytes.begin());
    for (std::uint32_t k = 1; k <= h.record_count() && (k + 1) * 144 <= b.size(); ++k)
        ++n[std::string(reinterpret_cast<const char *>(&b[k * 144]), 12)];
    return n;
}

struct driver_run {
    pid_t pid = -1;
    int out = -1;  // read end of its standard output
};

driver_run start_driver(const fs::path &root, std::vector<std::string> args, bool locks) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipefd[1], 1);
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        if (::chdir(root.c_str()) != 0) ::_exit(100);
        if (!locks) ::setenv("AMBREL_TEST_NO_LOCKS", "1", 1);
        std::vector<char *> argv{const_cast<char *>(CRASH_DRIVER)};
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(CRASH_DRIVER, argv.data());
        ::_exit(101);
    }
    ::close(pipefd[1]);
    return {pid, pipefd[0]};
}

// Waits for the run; its output, and whether it ended with status 0.
std::string finish(driver_run r, bool *ok) {
    std::string text;
    char buf[4096];
    for (ssize_t got; (got = ::read(r.out, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(got));
    ::close(r.out);
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return text;
}

std::string writer_name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "W%04d   .ZIP", i);
    return name;
}

struct race_outcome {
    int lost = 0;        // records of either side that are not there
    int duplicated = 0;  // records there more than once
    int moved = 0;       // records BRAVO gained
    std::string writer_output, other_output;
};

// The writer inserts `inserts` records while `other` runs `other_runs`
// times one after the other; then ALPHA and BRAVO are compared with what
// both wrote.
// `deleted`: records the other side removed, counted from its runs.
race_outcome race(int per_area, int inserts, const std::vector<std::string> &other, int other_runs, bool locks,
                  int *deleted, int unrecorded = 0) {
    char templ[] = "/tmp/ambrel-race-XXXXXX";
    const fs::path root = ::mkdtemp(templ);
    make_race_bbs(root, per_area, unrecorded);
    // ALPHA and BRAVO together: a move takes records from one to the other.
    auto both = [&] {
        std::map<std::string, int> n = names_in(root / "DATA" / "ALPHA.dir");
        for (const auto &[name, k] : names_in(root / "DATA" / "BRAVO.dir")) n[name] += k;
        return n;
    };
    const std::map<std::string, int> before = both();
    const std::size_t bravo_before = names_in(root / "DATA" / "BRAVO.dir").size();

    bool ok = false;
    race_outcome out;
    driver_run writer = start_driver(root, {"insert-loop", std::to_string(inserts), "W"}, locks);
    for (int i = 0; i < other_runs; ++i) {
        out.other_output += finish(start_driver(root, other, locks), &ok);
        EXPECT_TRUE(ok) << other[0] << " run " << i << " did not end cleanly:\n" << out.other_output;
    }
    out.writer_output = finish(writer, &ok);
    EXPECT_TRUE(ok) << "the writer did not end cleanly";

    std::map<std::string, int> expected = before;
    for (int i = 1; i <= inserts; ++i) expected[writer_name(i)] = 1;
    for (int i = 1; i <= unrecorded; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "U%03d    .ZIP", i);
        expected[name] = 1;
    }
    const std::map<std::string, int> after = both();
    out.moved = static_cast<int>(names_in(root / "DATA" / "BRAVO.dir").size() - bravo_before);
    for (const auto &[name, n] : expected) {
        const auto it = after.find(name);
        if (it == after.end()) ++out.lost;
        else if (it->second > 1) ++out.duplicated;
    }
    for (const auto &[name, n] : after) EXPECT_TRUE(expected.count(name)) << name << " came from nowhere";
    if (deleted) *deleted = static_cast<int>(expected.size()) - static_cast<int>(after.size()) + out.duplicated;
    std::error_code ec;
    fs::remove_all(root, ec);
    return out;
}

}  // namespace

// Twelve programs each change one area's .dir file as an upload does while
// Sort Files(ALL) sorts every area again and again: none of their new
// records is lost, none they removed comes back, none is there twice.
TEST(Race, SortFilesAllBesideUploadingProgramsLosesNothingOfTheirs) {
    char templ[] = "/tmp/ambrel-race-XXXXXX";
    const fs::path root = ::mkdtemp(templ);
    make_writers_bbs(root);
    std::vector<pid_t> writers;
    for (int a = 0; a < writer_areas; ++a) writers.push_back(start_writer(root, a));
    bool ok = false;
    const std::string sort_output = finish(start_driver(root, {"sort-all", std::to_string(sort_rounds())}, true), &ok);
    std::ofstream(stop_file(root)) << "stop";
    EXPECT_TRUE(ok) << "the sort did not end cleanly:\n" << sort_output;
    EXPECT_EQ(sort_output.find("box:"), std::string::npos) << sort_output;
    int lost = 0, back = 0, twice = 0, changes = 0;
    for (int a = 0; a < writer_areas; ++a) {
        bool clean = false;
        const writer_report did = finish_writer(root, a, writers[static_cast<std::size_t>(a)], &clean);
        EXPECT_TRUE(clean) << "writer " << a << " could not make its changes";
        changes += static_cast<int>(did.added.size());
        const std::map<std::string, int> now = names_in(root / "DATA" / (area_name(a) + ".dir"));
        for (const std::string &name : did.added)
            if (!did.removed.count(name) && !now.count(name)) ++lost;
        for (const std::string &name : did.removed) back += now.count(name) ? 1 : 0;
        for (const auto &[name, n] : now) twice += n > 1 ? 1 : 0;
        for (int i = 0; i < records_per_area; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "R%02d%04d .ZIP", a, i);
            if (!did.removed.count(name) && !now.count(name)) ++lost;
        }
    }
    EXPECT_GT(changes, writer_areas * 10) << "the writers hardly ran beside the sort";
    EXPECT_EQ(lost, 0) << "records lost";
    EXPECT_EQ(back, 0) << "removed records back";
    EXPECT_EQ(twice, 0) << "records there twice";
    std::error_code ec;
    fs::remove_all(root, ec);
}

TEST(Race, SortFilesAllBesideAWriterLosesNoRecord) {
    int removed = 0;
    const race_outcome r = race(3000, 400, {"sort-all", "15"}, 2, true, &removed);
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(r.duplicated, 0);
    EXPECT_NE(r.writer_output.find("insert failures: 0"), std::string::npos) << r.writer_output;
    EXPECT_EQ(r.other_output.find("box:"), std::string::npos) << r.other_output;
}

TEST(Race, DeletingBesideAWriterTakesOnlyTheTaggedRecord) {
    // Each run tags the first row of the listing and deletes it with its
    // file: one record per run goes, whatever the writer put in front.
    const int runs = 25;
    int removed = 0;
    const race_outcome r = race(3000, 300, {"delete-one"}, runs, true, &removed);
    EXPECT_EQ(r.duplicated, 0);
    EXPECT_EQ(r.lost, runs) << "exactly the tagged records are gone";
    EXPECT_EQ(removed, runs);
    EXPECT_NE(r.writer_output.find("insert failures: 0"), std::string::npos) << r.writer_output;
    EXPECT_EQ(r.other_output.find("box:"), std::string::npos) << r.other_output;
}

TEST(Race, UploadFilesAllBesideAWriterLosesNoRecord) {
    int removed = 0;
    const race_outcome r = race(3000, 300, {"upload-all", "40"}, 1, true, &removed, 40);
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(r.duplicated, 0);
    EXPECT_NE(r.writer_output.find("insert failures: 0"), std::string::npos) << r.writer_output;
    EXPECT_EQ(r.other_output.find("box:"), std::string::npos) << r.other_output;
}

TEST(Race, MovingBesideAWriterMovesOnlyTheTaggedRecord) {
    // Each run moves the first row of ALPHA's listing to BRAVO.
    const int runs = 25;
    int removed = 0;
    const race_outcome r = race(3000, 300, {"move-one"}, runs, true, &removed);
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(r.duplicated, 0) << "a record in both areas";
    EXPECT_EQ(r.moved, runs);
    EXPECT_NE(r.writer_output.find("insert failures: 0"), std::string::npos) << r.writer_output;
    EXPECT_EQ(r.other_output.find("box:"), std::string::npos) << r.other_output;
}

// The same races without the locks and the open-file check: records are
// lost (the sort, or the removal, renames in an image made from older
// content). A few tries, as the race need not strike every time.
TEST(Race, WithoutTheLocksTheSameRacesLoseRecords) {
    int lost = 0;
    for (int attempt = 0; attempt < 5 && lost == 0; ++attempt) {
        int removed = 0;
        lost += race(3000, 400, {"sort-all", "15"}, 2, false, &removed).lost;
    }
    EXPECT_GT(lost, 0) << "the unguarded sort race never struck: the test shows nothing";
    int wrong = 0;
    for (int attempt = 0; attempt < 5 && wrong == 0; ++attempt) {
        int removed = 0;
        const race_outcome r = race(3000, 300, {"delete-one"}, 25, false, &removed);
        wrong += std::abs(r.lost - 25) + r.duplicated;
    }
    EXPECT_GT(wrong, 0) << "the unguarded delete race never struck: the test shows nothing";
}
