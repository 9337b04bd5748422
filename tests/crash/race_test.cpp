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
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixture;

namespace {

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
